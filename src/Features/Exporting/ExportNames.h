#pragma once

#include "Models/DMGProject.h"

#include <QString>

// The texts of the Export page's "Names" section; with the widgets, whose number formatting they
// share.
namespace vantle::ExportNames {

// The window's size in whole points: "640 × 400 pt".
QString windowText(const DMGProject& project);
// The background and the number of decoration layers: "Image + 2 layers" when it has a picture,
// else the fill's kind, as "Solid + 0 layers".
QString backgroundText(const DMGProject& project);
// What the empty "Volume name" field suggests: the app's name, or "App" without an app.
QString volumePlaceholder(const DMGProject& project);

} // namespace vantle::ExportNames
