#pragma once

#include "DMGEngine/BuildRequest.h"
#include "Features/Exporting/ExportPlannerProblem.h"
#include "Features/Exporting/ReplaceQuestion.h"
#include "Features/Exporting/SavePanel.h"
#include "Models/DMGProject.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Finds the two files a build needs before it can start: the app to package and the DMG to
// write, and says what a Finder preview builds and where. No state; GUI thread only, since the
// output question is asked modally.
namespace vantle::ExportPlanner {

// Where the DMG goes and whether a file already there may be replaced.
struct Output {
    QString url;
    bool overwrite = false;

    bool operator==(const Output&) const = default;
};

// Finds an app moved since it was chosen from the bookmark bytes kept for it, without asking the
// user; none when it cannot.
using BookmarkResolver = std::function<std::optional<QString>(const QByteArray& bookmark)>;

// This platform makes no bookmarks and resolves none (bytes read from a project made on a Mac
// are kept, never interpreted): always none.
std::optional<QString> resolveNoBookmark(const QByteArray& bookmark);

// The app at its recorded path, else where its bookmark leads. Throws Problem: noApp without an
// app, appMissing when it is found neither way.
QString appURL(const DMGProject& project, const BookmarkResolver& resolveBookmark = resolveNoBookmark);

// The output file: in the project's destination folder when that exists (asking before an
// existing file is replaced), else where the save panel says. None when the user declined.
// Throws Problem::outputInsideApp when that file would lie inside an app bundle (see
// AppBundleFolder), the project's own app above all: a build never writes into an app.
std::optional<Output> outputURL(const DMGProject& project, SavePanel& savePanel,
                                ReplaceQuestion& replaceQuestion);

// The folder of Finder-preview images: this run's folder in "Vantle Previews" in the user's
// private temporary folder (see PreviewFolder), removed when the run ends. None when that folder
// cannot be made safely.
std::optional<QString> previewFolder();

// A new file path in previewFolder() for a preview of the project: "Preview ", six characters of
// a new UUID, a blank and the project's output file name. The file is not created. None when the
// folder cannot be made safely (a build must then not start).
std::optional<QString> previewURL(const DMGProject& project);

// The build of a Finder preview of the app at `appURL`: the project as designed, written as a
// read-only image with the app's icon on the volume and without the checksum check and test
// mount of an export (a preview is looked at once, not shipped), to a new file from previewURL().
// None when the preview folder cannot be made safely.
std::optional<BuildRequest> previewRequest(const DMGProject& project, const QString& appURL);

} // namespace vantle::ExportPlanner
