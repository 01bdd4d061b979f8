#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace vantle {

// One file chosen for the picture library, read and decoded before it is copied in (AssetCopy):
// reading, decoding and copying take long, so they happen off the GUI thread and only recording
// the copy in the index happens on it.
struct AssetImportFile {
    QString fileName; // the chosen file's name: it names the asset, or the failure
    QByteArray bytes; // the file as it is; empty when it could not be read or did not decode
    QSize pixelSize;  // the size of its picture

    bool isPicture() const { return !bytes.isEmpty(); }

    // Reads the file at `path` on the calling thread, as DecodedPictureFile::read does. Any thread.
    static AssetImportFile read(const QString& path);

    bool operator==(const AssetImportFile&) const = default;
};

} // namespace vantle
