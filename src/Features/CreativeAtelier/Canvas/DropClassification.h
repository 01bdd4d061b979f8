#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace vantle {

// What a drop of files on the canvas is, decided from the file system's answers alone, without
// reading a byte, so the decision never blocks: an app bundle, a picture file to read, or
// something the canvas refuses. Only the first dropped file counts.
struct DropClassification {
    enum class Kind { refused, app, picture };

    // The two questions the classification asks of the file system; tests answer them.
    struct FileProbe {
        std::function<bool(const QString& path)> isDirectory;
        // The size of a regular file (after following links); none for anything else: a folder,
        // a FIFO (whose reading would wait forever), a device, a missing file.
        std::function<std::optional<qint64>(const QString& path)> regularFileSize;

        static FileProbe system();
    };

    Kind kind = Kind::refused;
    QString path;

    // An empty list, a URL that is not a local file, a file that is not regular, or one larger
    // than the picture size cap is refused; a folder whose extension is "app" in any case is an
    // app; every other regular file is a picture candidate.
    static DropClassification classify(const QList<QUrl>& urls, const FileProbe& probe);

    friend bool operator==(const DropClassification&, const DropClassification&) = default;
};

} // namespace vantle
