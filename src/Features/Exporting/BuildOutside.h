#pragma once

#include "Features/Exporting/ExportPlanner.h"
#include "Features/Exporting/ExportSession.h"
#include "Models/DMGProject.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace vantle {

// What a page that builds a DMG (the Export page, Quick Create's export step) reaches outside
// itself; a page's own Outside adds its other needs to these. An empty field takes the desktop's
// own (fillDesktopDefaults).
struct BuildOutside {
    // Runs the build in place of the engine (tests).
    ExportSession::BuildFunction build{};
    // Where the DMG goes; none when the user declined. The desktop's asks through the planner
    // with a save panel and a replace question.
    std::function<std::optional<ExportPlanner::Output>(const DMGProject&)> chooseOutput{};
    // Says why no build could start: the "Cannot Export" alert with a message.
    std::function<void(const QString& message)> alert{};
    // Shows a file in the file manager.
    std::function<void(const QString& path)> reveal{};
    // "Open DMG": shows the new DMG's volume, calling `couldNotOpen` when nothing could open
    // it. The application's is its Finder preview; empty: the desktop's opener.
    std::function<void(const QString& dmg, std::function<void()> couldNotOpen)> openDMG{};
};

// Fills the empty fields that have a desktop's own, asking over `page`'s window.
void fillDesktopDefaults(BuildOutside& outside, QWidget* page);

} // namespace vantle
