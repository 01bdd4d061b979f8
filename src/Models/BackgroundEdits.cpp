#include "Models/BackgroundEdits.h"

#include "Models/DMGProject.h"

namespace vantle::BackgroundEdits {

RGBAColor primaryColor(const BackgroundFill& fill) {
    if (const auto* solid = fill.asSolid())
        return solid->color;
    if (const auto* linear = fill.asLinear())
        return linear->first;
    return fill.asRadial()->first;
}

void applyFillKind(BackgroundFill& fill, BackgroundFill::Kind kind) {
    const RGBAColor first = primaryColor(fill);
    RGBAColor second = first;
    if (const auto* linear = fill.asLinear())
        second = linear->second;
    else if (const auto* radial = fill.asRadial())
        second = radial->second;
    switch (kind) {
    case BackgroundFill::Kind::solid:
        fill = BackgroundFill::solid(first);
        break;
    case BackgroundFill::Kind::linear:
        fill = BackgroundFill::linear(first, second, 90);
        break;
    case BackgroundFill::Kind::radial:
        fill = BackgroundFill::radial(first, second);
        break;
    }
}

void applyFillPrimaryColor(BackgroundFill& fill, const RGBAColor& color) {
    std::visit(
        [&color](auto& payload) {
            if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, BackgroundFill::Solid>)
                payload.color = color;
            else
                payload.first = color;
        },
        fill.value);
}

void applyFillSecondaryColor(BackgroundFill& fill, const RGBAColor& color) {
    if (auto* linear = std::get_if<BackgroundFill::Linear>(&fill.value))
        linear->second = color;
    else if (auto* radial = std::get_if<BackgroundFill::Radial>(&fill.value))
        radial->second = color;
}

void setGradientAngle(BackgroundFill& fill, double angle) {
    if (auto* linear = std::get_if<BackgroundFill::Linear>(&fill.value))
        linear->angle = angle;
}

void editImage(BackgroundSettings& background, const std::function<void(BackgroundImage&)>& edit) {
    if (background.image)
        edit(*background.image);
}

void applyImageAlignment(BackgroundSettings& background, ImageAlignment alignment) {
    editImage(background, [alignment](BackgroundImage& image) {
        image.alignment = alignment;
        image.offset = CanvasPoint{};
    });
}

void setBackgroundImage(DMGProject& project, const QString& assetID, const QByteArray& bytes) {
    project.assets.insert(assetID, bytes);
    if (!project.background.image)
        project.background.image = BackgroundImage{};
    project.background.image->assetID = assetID;
}

} // namespace vantle::BackgroundEdits
