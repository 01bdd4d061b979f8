#pragma once

#include "Features/Validation/ValidationState.h"

#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace vantle {

class ChecklistView;
class DSButton;
class DSLabel;
class ProjectEditor;
class SymbolView;
class ValidationDropBox;
class WorkspaceState;

// The Validation page: checks any DMG the way a user's Mac opens it and shows the report. A DMG
// comes by a drop anywhere on the page, by "Choose DMG…", or handed over by another page
// (ValidationHandOver) and then validates at once. A passed or failed check of the project's
// last export is recorded in it; a cancelled one never is.
class ValidationView : public QWidget {
    Q_OBJECT

public:
    // Shows the system's chooser of a disk image; none when the user cancelled. Injected so
    // that tests never open a dialog.
    using Chooser = std::function<std::optional<QString>(QWidget* parent)>;

    ValidationView(ProjectEditor* editor, WorkspaceState& workspace,
                   ValidationState::Validate validate = &DMGValidator::validate, QWidget* parent = nullptr);

    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    // Validates `dmgPath` now, as a drop or a hand-over does.
    void validate(const QString& dmgPath);

    ValidationState& state() { return m_state; }
    ValidationDropBox* dropBox() const { return m_dropBox; }
    DSButton* chooseButton() const { return m_choose; }
    QPushButton* cancelButton() const { return m_cancel; }
    QWidget* runningRow() const { return m_runningRow; }
    QString runningText() const;
    QWidget* errorRow() const { return m_errorRow; }
    QString errorText() const;
    QWidget* reportCard() const { return m_reportCard; }
    QString headline() const;
    QString counts() const;
    ChecklistView* checklist() const { return m_checklist; }

    // The counts line of a report: all rows, then those that warn (failed rows are not warnings).
    static QString countsText(const DMGValidator::Report& report);

    // Runs the chooser as "Choose DMG…" does.
    void choose();
    // Handles a drop of these URLs as the page does; whether it took one.
    bool drop(const QList<QUrl>& urls);

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    QWidget* makeRunningRow();
    QWidget* makeErrorRow();
    QWidget* makeReportCard();

    WorkspaceState& m_workspace;
    ValidationState m_state;
    Chooser m_chooser;
    bool m_choosing = false;
    DSButton* m_choose = nullptr;
    ValidationDropBox* m_dropBox = nullptr;
    QWidget* m_runningRow = nullptr;
    DSLabel* m_runningLabel = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_errorRow = nullptr;
    DSLabel* m_errorLabel = nullptr;
    QWidget* m_reportCard = nullptr;
    SymbolView* m_headlineSymbol = nullptr;
    DSLabel* m_headline = nullptr;
    DSLabel* m_counts = nullptr;
    ChecklistView* m_checklist = nullptr;
};

} // namespace vantle
