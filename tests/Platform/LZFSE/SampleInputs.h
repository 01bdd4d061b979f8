#pragma once

#include <QByteArray>

// The kinds of bytes an app bundle holds, for compression tests.
namespace vantle::platform::lzfse::testing {

QByteArray elfExecutable(qsizetype maxSize); // a real program from this system
QByteArray pngPicture();                     // already compressed, as app artwork is
QByteArray resourceText(qsizetype size);     // property-list-like text
QByteArray randomBytes(qsizetype size, unsigned seed);

} // namespace vantle::platform::lzfse::testing
