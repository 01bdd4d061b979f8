#pragma once

#include "Components/ExportSessionSource.h"
#include "DesignSystem/DSContainer.h"

#include <QPointer>
#include <functional>

class QGridLayout;

namespace vantle {

class DSButton;
class DSLabel;
class LogDisclosure;
class PanelKeys;

// The card that replaces the progress panel once an export has ended: on success the file's
// facts and the actions on the new DMG, on failure the message and what became of the work
// folder, on cancellation what was cleaned up; below, the run's log behind a disclosure. Return
// presses "Done" on success, and only while the focus is inside the panel. Shown the first time,
// the card grows in as it fades in, at once when the desktop asks to reduce motion.
class BuildResultPanel : public DSContainer {
    Q_OBJECT

public:
    struct Actions {
        bool validate = false; // offer "Validate"
        bool another = false;  // offer "Create Another"
    };
    // Opens a window with the DMG selected; replaceable so tests open nothing.
    using FileAction = std::function<void(const QString& path)>;
    // Opens the DMG and returns at once; calls `couldNotOpen` on the GUI thread when nothing could
    // open it. The pages hand in the application's; without one the file goes to the desktop.
    using Opener = std::function<void(const QString& path, std::function<void()> couldNotOpen)>;

    BuildResultPanel(ExportSessionSource* session, Actions actions, QWidget* parent = nullptr);

    void setRevealer(FileAction revealer) { m_reveal = std::move(revealer); }
    void setOpener(Opener opener) { m_open = std::move(opener); }

    // One fact row of the success block.
    struct Fact {
        QString label;
        QString value;
        friend bool operator==(const Fact&, const Fact&) = default;
    };
    // The facts of a result, in order; the mount-test row only with a mount-test report.
    static QList<Fact> facts(const BuildResult& result);
    // The sentence under a failure's message: where the work folder was kept and what the
    // clean-up could not remove, or that nothing was left behind.
    static QString failureNote(const std::optional<QString>& keptWorkFolder,
                               const QStringList& leftBehind = {});
    // The sentence of a cancellation: what the clean-up could not remove, or that all was removed.
    static QString cancellationNote(const QStringList& leftBehind);
    // The sentence under the actions when "Open DMG" found nothing that opens the DMG.
    static QString openFailureNote();

    // The scale the card comes in from, growing to its size as it fades in.
    static constexpr double kEntranceScale = 0.98;

    // The labels of the action row and of the other buttons now shown, in order (tests).
    QStringList buttonLabels() const;
    LogDisclosure* log() const { return m_log; }
    // The texts now shown, in order (tests and the gallery).
    QStringList shownTexts() const;

    // Opens a file manager window with the file selected (the freedesktop file manager's
    // ShowItems), else the folder that holds it.
    static void revealInFileManager(const QString& path);

Q_SIGNALS:
    void validateRequested(const QString& dmgPath);
    void doneRequested();
    void anotherRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void clearBlock();
    void buildSuccess(const BuildResult& result);
    void buildFailure(const QString& message, const std::optional<QString>& keptWorkFolder,
                      const QStringList& leftBehind);
    void buildCancelled(const QStringList& leftBehind);
    QWidget* okRow();
    void openDMG(const QString& path);
    void showOpenFailure();
    void enter();

    QPointer<ExportSessionSource> m_session;
    Actions m_actions;
    FileAction m_reveal;
    Opener m_open;
    QWidget* m_block;
    LogDisclosure* m_log;
    PanelKeys* m_keys;
    DSButton* m_done = nullptr;
    QPointer<DSLabel> m_openFailure;
    // Kept apart from the label: a success block built again must still say it.
    bool m_openFailed = false;
    std::optional<ExportSessionState::Phase> m_shownPhase;
    // Whether the card has made its entrance: only the first showing animates.
    bool m_appeared = false;
};

} // namespace vantle
