#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace vantle::ImageFile {

// The picture types the picture choosers accept, as MIME types in the order the choosers list
// them: PNG, JPEG, TIFF, HEIC, GIF.
const QStringList& importableTypes();

// The extension a picture file is stored under, from its first four bytes only. Anything not
// recognised, HEIC included, is named "png": the bytes are kept as they are and every reader
// of them decides the format from the content, not the name.
QString fileExtension(QByteArrayView bytes);

} // namespace vantle::ImageFile
