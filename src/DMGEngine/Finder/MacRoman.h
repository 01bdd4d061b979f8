#pragma once

#include <QByteArray>
#include <QString>

namespace vantle::finder::MacRoman {

// The text in Mac OS Roman, the encoding of the classic Mac's names, with lossy conversion: an
// accented letter the encoding lacks keeps its base letter, anything else becomes "?". Composed
// and decomposed spellings give the same bytes.
QByteArray lossy(const QString& text);

} // namespace vantle::finder::MacRoman
