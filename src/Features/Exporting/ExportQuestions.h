#pragma once

#include "Features/Exporting/ExportPlanner.h"
#include "Models/DMGProject.h"

#include <QString>
#include <optional>

class QWidget;

namespace vantle {

// How a page that starts an export asks the desktop: where the DMG goes (a save dialog, or the
// replace question for a fixed destination) and why an export cannot start, both over the page's
// window. Shared by the Export page and Quick Create.
std::optional<ExportPlanner::Output> askExportOutput(const DMGProject& project, QWidget* page);
void showCannotExport(const QString& message, QWidget* page);

} // namespace vantle
