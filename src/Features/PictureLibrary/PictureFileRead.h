#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QThreadPool;

// A chosen picture file read and decoded on a worker, landing on the GUI thread: what the canvas
// drop, the image tool, the asset picker and the inspector's image choosers start with. A large
// photo, a slow network mount or a FIFO would otherwise freeze the window.
namespace vantle::PictureFileRead {

// Reads the file whole and decodes it; runs on a worker. None when it is no picture within the
// picture caps. Replaced in tests.
using Reader = std::function<std::optional<QByteArray>(const QString& path)>;
// Runs on the GUI thread with the file's bytes; none when it is no picture.
using Landing = std::function<void(const std::optional<QByteArray>& bytes)>;

// The picture reader with its caps (DecodedPictureFile): a link leads to the file it names, only
// a regular file under the byte cap is read, and only a picture within the caps counts.
std::optional<QByteArray> readChosenFile(const QString& path);
// The same for a file of the picture library, which is ours: there a link is never followed, so
// that something planted in its folder cannot lead elsewhere.
std::optional<QByteArray> readLibraryFile(const QString& path);

// Reads `path` with `read` on `pool`, then runs `land` on the GUI thread, unless `receiver` is
// gone by then.
void start(const QString& path, QObject& receiver, Landing land, QThreadPool& pool,
           Reader read = &readChosenFile);

} // namespace vantle::PictureFileRead
