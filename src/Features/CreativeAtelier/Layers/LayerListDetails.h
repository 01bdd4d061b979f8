#pragma once

#include "Models/DMGProject.h"

#include <QString>

namespace vantle::LayerListDetails {

// The fixed rows' detail texts and the decoration rows' symbols and accessibility values of the
// layers panel, apart from the widgets so that each rule runs headless.

// "640×400": each side's integer part, the fraction dropped toward zero. A side that is not
// finite or beyond a 64-bit integer shows "—", never an undefined cast.
QString windowDetail(const WindowSettings& window);
// The app item's label without a trailing ".app" of any case ("Installer.APP" → "Installer").
QString appDetail(const QString& label);
// "Image" when the background has a picture, else the fill kind's title.
QString backgroundDetail(const BackgroundSettings& background);
// The symbol of a layer's kind: "textformat", "rectangle", "circle", "line.diagonal",
// "arrow.right" or "photo".
QString kindSymbol(const LayerContent& content);
// "hidden", "locked", both joined with ", ", or empty.
QString accessibilityValue(const DesignLayer& layer);
// What a decoration row shows as its name: the name, or the kind's title where the name is empty,
// so that the row keeps a text to double-click for a new rename.
QString shownName(const DesignLayer& layer);
// The kind's title: "Text", "Rectangle", "Ellipse", "Line", "Arrow" or "Image".
QString kindTitle(const LayerContent& content);

} // namespace vantle::LayerListDetails
