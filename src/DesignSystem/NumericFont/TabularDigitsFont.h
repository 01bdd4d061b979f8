#pragma once

#include "Platform/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vantle::fonts {

// A font file that cannot be given tabular digits: not an OpenType font, or one without the
// tabular-figures feature. The message says which.
class TabularDigitsFontError : public Error {
public:
    using Error::Error;
};

// The OpenType font `font` with its tabular figures made the default digits, renamed to the
// family `family` (style Regular) so it can sit beside the original. Qt cannot switch an
// OpenType feature on before 6.6, so the feature's substitution of the ten digits is written
// into the character map instead; every other character and table stays as it was.
QByteArray withTabularDigits(QByteArrayView font, const QString& family);

} // namespace vantle::fonts
