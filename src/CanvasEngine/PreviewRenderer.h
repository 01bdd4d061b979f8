#pragma once

#include "Models/DMGProject.h"

#include <QImage>
#include <QString>
#include <optional>

namespace vantle {

// The installer window as Finder will show it: the background picture with the app's icon and
// the link to /Applications (a folder with the alias badge), each labelled below its icon.
// Pure functions, safe on any thread (a QGuiApplication must exist for the fonts).
namespace PreviewRenderer {

// The picture at `scale` pixels per point, the size of the background bitmap without extra
// bottom; nothing when the background cannot be rendered.
std::optional<QImage> render(const DMGProject& project, double scale, bool darkAppearance);

// Whether labels should be white: from the fill's luminance, or the appearance when the
// background has a picture (pictures are not analysed).
bool prefersLightLabels(const DMGProject& project, bool darkAppearance);

// The label Finder shows for an item's name: a trailing ".app" in any letter case is hidden.
QString displayedLabel(const QString& label);

} // namespace PreviewRenderer
} // namespace vantle
