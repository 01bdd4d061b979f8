#pragma once

#include <QByteArray>
#include <QString>

namespace vantle::platform::images {

// The bytes of an encoded picture file, or why it could not be made.
struct EncodedData {
    QByteArray bytes;
    QString error; // empty on success
    bool succeeded() const { return error.isEmpty(); }
};

// Replaces the file at `path` by `bytes` in one step: the bytes go to a temporary file beside it
// that is renamed over the target only once complete, so a failure leaves the old file as it
// was. Returns the error, empty on success.
QString writeFileAtomically(const QString& path, const QByteArray& bytes);

// The encoded bytes written atomically to `path`, or the encoder's error when there are none.
QString writeFileAtomically(const QString& path, const EncodedData& encoded);

} // namespace vantle::platform::images
