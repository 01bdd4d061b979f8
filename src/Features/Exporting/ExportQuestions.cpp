/*
 * Puts an export's questions and refusals on screen as dialogs over the window that holds the
 * given page.
 */
#include "Features/Exporting/ExportQuestions.h"

#include "Features/Exporting/FileDialogSavePanel.h"
#include "Features/Exporting/MessageBoxReplaceQuestion.h"
#include "Platform/Localization.h"

#include <QMessageBox>
#include <QWidget>

namespace vantle {

std::optional<ExportPlanner::Output> askExportOutput(const DMGProject& project, QWidget* page) {
    // The page is dereferenced here, so it must not be null. Both dialogs live until the planner
    // has returned its answer.
    FileDialogSavePanel savePanel(page->window());
    MessageBoxReplaceQuestion replaceQuestion(page->window());
    return ExportPlanner::outputURL(project, savePanel, replaceQuestion);
}

void showCannotExport(const QString& message, QWidget* page) {
    QMessageBox box(QMessageBox::Warning, localized("Cannot Export"), localized("Cannot Export"),
                    QMessageBox::Ok, page->window());
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(message);
    box.exec();
}

} // namespace vantle
