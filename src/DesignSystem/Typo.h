#pragma once

#include "DesignSystem/FontToken.h"

#include <QFont>
#include <QString>

namespace vantle::DS::Typo {

// The UI's typeface. Inter has the medium and semibold weights the scale asks for; DejaVu, the
// only face a bare system has, would fall back to book and bold.
inline const QString kUIFamily = QStringLiteral("Inter");
inline const QString kMonoFamily = QStringLiteral("DejaVu Sans Mono");
// Inter whose default digits are its tabular ones: `numeric` text keeps its width as it changes.
inline const QString kNumericFamily = QStringLiteral("Vantle Numeric");

// The font of a token. Sizes are pixels: a point of the design is one device-independent pixel.
QFont font(FontToken token);
// The pixel size of a token.
int pixelSize(FontToken token);

inline QFont display() {
    return font(FontToken::display);
}
inline QFont title() {
    return font(FontToken::title);
}
inline QFont headline() {
    return font(FontToken::headline);
}
inline QFont body() {
    return font(FontToken::body);
}
inline QFont bodyMedium() {
    return font(FontToken::bodyMedium);
}
inline QFont callout() {
    return font(FontToken::callout);
}
inline QFont caption() {
    return font(FontToken::caption);
}
inline QFont captionMedium() {
    return font(FontToken::captionMedium);
}
inline QFont sectionLabel() {
    return font(FontToken::sectionLabel);
}
inline QFont mono() {
    return font(FontToken::mono);
}
inline QFont numeric() {
    return font(FontToken::numeric);
}

// The UI face at any pixel size and weight, for the few places that size a symbol or a glyph
// outside the scale.
QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace vantle::DS::Typo
