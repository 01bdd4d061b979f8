#pragma once

#include "AppBundle/AppInspectorError.h"
#include "Models/AppInfo.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

// Turns a chosen ".app" bundle into the facts a project keeps about it and the app's icon. It
// only reads the bundle, never changes it, keeps no state and is safe on any thread.
namespace vantle::AppInspector {

// Asked now and then during long work; true stops it.
using CancelCheck = std::function<bool()>;

// The inspection on the shared thread pool, never the calling thread. Cancel it through the
// future: a cancelled inspection ends early and holds no result. A failure is rethrown by the
// future's result() as AppInspectorError.
QFuture<AppInfo> inspect(const QString& bundlePath);

// The inspection on the calling thread. Throws AppInspectorError; returns none only when
// `isCancelled` said so before the work ended.
std::optional<AppInfo> inspectNow(const QString& bundlePath, const CancelCheck& isCancelled = {});

// True when the path's extension is "app" in any case and a folder exists there.
bool isAppBundle(const QString& path);

// Why the item at `path` cannot be taken as an app, found from its name and kind alone (nothing
// there, or no app bundle), in the words inspectNow() fails with; none for an app bundle.
std::optional<AppInspectorError> bundleRefusal(const QString& path);

// The allocated size in bytes of the regular files below the folder, hidden ones included.
// Symbolic links count nothing and are never followed; unreadable items are skipped. Counting
// stops early, with a partial sum, once `isCancelled` says so.
qint64 directorySize(const QString& folder, const CancelCheck& isCancelled = {});

// The app's own icon: the largest picture of the icon file its Info.plist names under
// "CFBundleIconFile". Null when the bundle names none or it cannot be read.
QImage bundleIcon(const QString& bundlePath);

// The icon Finder shows for an app with `ownIcon` as a square of `pixels`: that icon scaled,
// or the generic application icon when the app has none.
QImage finderIcon(const QImage& ownIcon, int pixels);

// The icon Finder shows for the app at `path` (its own, else the generic application icon), drawn
// at 512 × 512 pixels and encoded as PNG. None when the picture cannot be encoded.
std::optional<QByteArray> iconPNG(const QString& path);

} // namespace vantle::AppInspector
