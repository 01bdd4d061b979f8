/*
 * Turns project values into short localized texts, using numbered placeholders so that a
 * translation can reorder them.
 */
#include "Features/Exporting/ExportNames.h"

#include "DesignSystem/NumberText.h"
#include "Platform/Localization.h"

namespace vantle::ExportNames {

QString windowText(const DMGProject& project) {
    return localized("%1 × %2 pt")
        .arg(NumberText::wholePart(project.window.width))
        .arg(NumberText::wholePart(project.window.height));
}

QString backgroundText(const DMGProject& project) {
    const qsizetype layers = project.layers.size();
    // A picture wins over the fill, whose kind is then not mentioned.
    if (project.background.image)
        return localized("Image + %1 layers").arg(layers);
    return localized("%1 + %2 layers").arg(title(project.background.fill.kind())).arg(layers);
}

QString volumePlaceholder(const DMGProject& project) {
    // Only a missing app gives "App"; an app with an empty name gives an empty text.
    return project.app ? project.app->name : localized("App");
}

} // namespace vantle::ExportNames
