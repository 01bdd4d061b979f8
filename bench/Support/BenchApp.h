#pragma once

#include <QString>
#include <QStringList>

namespace vantle::bench {

// An app bundle for the timed runs: an Info.plist, a small executable and, in its frameworks folder,
// `size` bytes of this system's shared libraries (code compresses like a real app's). Returns the
// frameworks files written, so a reference compressor can be run over the same bytes.
QStringList makeBenchApp(const QString& app, qint64 size);

} // namespace vantle::bench
