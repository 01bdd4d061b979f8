#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace vantle {

// What a drop of files on the canvas is, decided from the file system's answers and a file's
// first few bytes, read without waiting on a FIFO and never more than a picture's signature:
// an app bundle, a picture file to read, or something the canvas refuses. It is quick enough to
// run while a drag passes over the canvas, so the desktop can show at once that a text file
// cannot be dropped. Only the first dropped file counts.
struct DropClassification {
    enum class Kind { refused, app, picture };

    // The two questions the classification asks of the file system; tests answer them.
    struct FileProbe {
        std::function<bool(const QString& path)> isDirectory;
        // The first `count` bytes of a regular file (after following links) of at most `largest`
        // bytes, all of it when shorter; none for anything else: a folder, a FIFO (whose reading
        // would wait forever), a device, a missing or unreadable file, a larger one.
        std::function<std::optional<QByteArray>(const QString& path, qsizetype count, qint64 largest)>
            regularFileStart;

        static FileProbe system();
    };

    Kind kind = Kind::refused;
    QString path;

    // An empty list, a URL that is not a local file, a file that is not regular, one larger than
    // the picture size cap, or one whose first bytes are no picture format the system decodes is
    // refused; a folder whose extension is "app" in any case is an app; every other regular
    // file is a picture candidate, which may still turn out not to decode.
    static DropClassification classify(const QList<QUrl>& urls, const FileProbe& probe);

    friend bool operator==(const DropClassification&, const DropClassification&) = default;
};

} // namespace vantle
