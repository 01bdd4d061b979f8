#pragma once

#include <QPointer>
#include <QWidget>

class QTimer;

namespace vantle {

class ActivitySpinner;
class DSLabel;
class ExportSession;
class ProjectEditor;
class SymbolView;
class WorkspaceState;

// The 26-point bar below every page: the open project's facts on the left, the window's build,
// message, last export or "Ready" on the right. It keeps no state: every change of what it
// reads redraws it.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 26;

    // `editor` none: a window without a document.
    StatusBar(WorkspaceState& workspace, ProjectEditor* editor, QWidget* parent = nullptr);

    // The texts shown, left to right, for tests and accessibility.
    QString factsText() const;
    QString statusText() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void watchSession();

    WorkspaceState& m_workspace;
    QPointer<ProjectEditor> m_editor;
    QPointer<ExportSession> m_watched;
    SymbolView* m_appSymbol = nullptr;
    DSLabel* m_appName = nullptr;
    DSLabel* m_version = nullptr;
    QWidget* m_dividers[2] = {nullptr, nullptr};
    DSLabel* m_size = nullptr;
    DSLabel* m_layers = nullptr;
    ActivitySpinner* m_spinner = nullptr;
    SymbolView* m_statusSymbol = nullptr;
    DSLabel* m_status = nullptr;
    DSLabel* m_percentage = nullptr;
    // The relative date of the last export moves on with time.
    QTimer* m_clock = nullptr;
};

} // namespace vantle
