#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace vantle {

// A picture file read whole and decoded: its bytes as they are, and the picture they give.
struct DecodedPictureFile {
    QByteArray bytes;
    QImage image;

    // Reads and decodes the file on the calling thread; a large picture takes long, so callers
    // run it off the GUI thread. A link leads to the file it names; the read itself never follows
    // one, so what was checked is what is read. Only a regular file under the picture byte cap is
    // read (a FIFO or a device would stall the read or never end), and only a picture within the
    // picture caps counts. None when the file is anything else or does not decode.
    // Memory running out on the way counts as not decoding: it runs on workers, where an
    // exception would end the application.
    static std::optional<DecodedPictureFile> read(const QString& path);
    // The same, keeping only the bytes: for callers that decode only to know that they decode,
    // so the pixels are dropped on the worker rather than carried to the GUI thread.
    static std::optional<QByteArray> readBytes(const QString& path);

    bool operator==(const DecodedPictureFile&) const = default;
};

} // namespace vantle
