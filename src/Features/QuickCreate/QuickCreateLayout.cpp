#include "Features/QuickCreate/QuickCreateLayout.h"

#include "Models/DMGProject.h"

#include <QCoreApplication>
#include <cmath>

namespace vantle::QuickCreateLayout {

QStringList titles() {
    return {QCoreApplication::translate("QuickCreate", "Side by side"),
            QCoreApplication::translate("QuickCreate", "App left, wide gap"),
            QCoreApplication::translate("QuickCreate", "Custom")};
}

double roundedPoint(double value) {
    // std::round rounds halves away from zero; qRound and "%.0f" do not always.
    return std::round(value);
}

std::optional<Centers> centers(int code, double width, double height) {
    // Fractions of the window: x of the app item, x of the Applications item, y of both.
    double appX = 0;
    double applicationsX = 0;
    double y = 0;
    switch (code) {
    case kSideBySide:
        appX = 0.27;
        applicationsX = 0.73;
        y = 0.48;
        break;
    case kAppLeftWideGap:
        appX = 0.2;
        applicationsX = 0.8;
        y = 0.5;
        break;
    default:
        return std::nullopt;
    }
    // A window read from a damaged file has no centres to offer.
    if (!std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    const double row = roundedPoint(y * height);
    return Centers{{roundedPoint(appX * width), row}, {roundedPoint(applicationsX * width), row}};
}

int layoutPreset(const DMGProject& project) {
    const Centers current{project.appItem.center, project.applicationsItem.center};
    for (const int code : {kSideBySide, kAppLeftWideGap}) {
        if (centers(code, project.window.width, project.window.height) == current)
            return code;
    }
    return kCustom;
}

void applyLayout(DMGProject& project, int code) {
    const std::optional<Centers> target = centers(code, project.window.width, project.window.height);
    if (!target)
        return;
    project.appItem.center = target->app;
    project.applicationsItem.center = target->applications;
}

} // namespace vantle::QuickCreateLayout
