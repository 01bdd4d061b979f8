#pragma once

#include "Components/ExportSessionSource.h"
#include "DesignSystem/DSContainer.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <functional>

class QVariantAnimation;

namespace vantle {

class DSButton;
class DSLabel;
class LinearProgress;
class LogDisclosure;

// The card of a running export: what is built, the step under way, the time elapsed, the overall
// progress, "Cancel" (also Escape anywhere in the window while the card is shown, unless a control
// takes the key for itself), the planned steps with their state, and the log behind a disclosure.
// It reads the session on every change and calls nothing but `cancel()`. Percentages are written
// the way the card's locale writes them.
class BuildProgressPanel : public DSContainer {
    Q_OBJECT

public:
    explicit BuildProgressPanel(ExportSessionSource* session, QWidget* parent = nullptr);

    // The clock of the elapsed time; replaceable for tests.
    void setClock(std::function<QDateTime()> clock);

    // What is shown now, for tests and the gallery.
    QString titleText() const;
    QString stepText() const;
    QString elapsedText() const;
    int stepRowCount() const;
    // The state a row shows: completed, current (spinner) or pending.
    enum class RowState { completed, current, pending };
    RowState rowState(int index) const;
    QString rowPercent(int index) const;
    DSLabel* elapsedLabel() const { return m_elapsed; }
    DSLabel* rowPercentLabel(int index) const;
    LinearProgress* progressBar() const { return m_progress; }
    DSButton* cancelButton() const { return m_cancel; }
    LogDisclosure* log() const { return m_log; }

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Row;

    void refresh();
    void rebuildRows(const QList<BuildStep>& steps);
    void refreshElapsed();
    // A new step's line cross-fades with the one before, on screen and unless the desktop asks
    // to reduce motion.
    void showStepLine(const QString& line);
    void endStepFade();

    QPointer<ExportSessionSource> m_session;
    std::function<QDateTime()> m_clock;
    DSLabel* m_title;
    DSLabel* m_step;
    QPointer<DSLabel> m_stepGhost;
    QPointer<QVariantAnimation> m_stepFade;
    DSLabel* m_elapsed;
    DSButton* m_cancel;
    LinearProgress* m_progress;
    QWidget* m_rowsHost;
    QList<std::shared_ptr<Row>> m_rows;
    QList<BuildStep> m_rowSteps;
    LogDisclosure* m_log;
    QTimer m_ticker;
    QDateTime m_startedAt;
};

} // namespace vantle
