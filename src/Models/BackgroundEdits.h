#pragma once

#include "Models/BackgroundFill.h"
#include "Models/BackgroundSettings.h"
#include "Models/ImageAlignment.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace vantle {

struct DMGProject;

// The edits of a background (the inspector's and Quick Create's). Each leaves the background as it is when
// its precondition no longer holds (a picture edit without a picture, an angle on a fill that is no longer
// linear, an end colour on a solid fill), so the editor records no step for it.
namespace BackgroundEdits {

// The solid colour or a gradient's first colour.
RGBAColor primaryColor(const BackgroundFill& fill);

// Converts the fill to `kind`: the first colour stays, the second is the old gradient's second
// colour or, from a solid fill, the first; a fill that becomes linear starts at 90° (top to
// bottom), also from linear.
void applyFillKind(BackgroundFill& fill, BackgroundFill::Kind kind);
// The solid colour or a gradient's first colour.
void applyFillPrimaryColor(BackgroundFill& fill, const RGBAColor& color);
// A gradient's second colour.
void applyFillSecondaryColor(BackgroundFill& fill, const RGBAColor& color);
// A linear gradient's angle in degrees.
void setGradientAngle(BackgroundFill& fill, double angle);

// Runs `edit` on the picture when there is one.
void editImage(BackgroundSettings& background, const std::function<void(BackgroundImage&)>& edit);
// The anchor, with the offset back to (0, 0).
void applyImageAlignment(BackgroundSettings& background, ImageAlignment alignment);

// Stores a picture's bytes under `assetID` and makes it the background: a picture already set
// keeps its scale, offset, opacity, alignment and fit; otherwise the picture starts with the
// defaults (scale 1, no offset, opaque, centred, filling the window). The bytes of a previous
// picture stay in the assets until the project is saved.
void setBackgroundImage(DMGProject& project, const QString& assetID, const QByteArray& bytes);

} // namespace BackgroundEdits
} // namespace vantle
