#pragma once

#include "Models/BackgroundFill.h"
#include "Models/RGBAColor.h"

#include <QString>

namespace vantle {

struct DMGProject;

// The configure step's background controls: a built-in preset and the fill's first colour.
namespace QuickCreateBackground {

// The preset picker's selection: the id of the first built-in preset whose fill equals this one
// exactly (kind, colours and a linear gradient's angle), else the empty id of "Custom".
QString presetID(const BackgroundFill& fill);

// Choosing a preset sets the fill to the preset's; the picture, the layers and everything else
// stay. "Custom" or an unknown id changes nothing.
void choosePreset(DMGProject& project, const QString& id);

// The solid colour or a gradient's start colour.
RGBAColor firstColor(const BackgroundFill& fill);

// A picked colour replaces the first colour only: the kind, the second colour and the angle stay.
void pickColor(DMGProject& project, const RGBAColor& color);

} // namespace QuickCreateBackground
} // namespace vantle
