/*
 * Shows how an export session ended: a success, failure or cancellation block above the session's
 * log. refresh reacts to each change signal, empties the block and has the builder for the phase
 * fill it again. The buttons act through signals to the owner or through the replaceable reveal
 * and open functions. A failed opening is remembered in a flag, so its note comes back when the
 * success block is rebuilt. The success block also registers a Return action, and showEvent moves
 * the focus to the panel so that the key reaches it.
 */
#include "Components/BuildResultPanel.h"

#include "Components/DurationText.h"
#include "Components/LogDisclosure.h"
#include "DMGEngine/ByteCountFormatter.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/EntranceEffect.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/PanelKeys.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/SymbolView.h"
#include "Platform/Desktop/RevealInFileManager.h"
#include "Platform/Localization.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

namespace vantle {

namespace {

// The actions besides "Done": the secondary style, the bordered button of this design.
QPushButton* plainButton(const QString& label) {
    return secondaryButton(label);
}

// Whether the widget takes typed text: a panel appearing must not take the focus from it.
bool isTextEntry(const QWidget* widget) {
    // A read-only field does not count, since nothing can be typed there. A null widget fails all
    // three casts and gives false.
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

// The returned layout has no parent yet. The caller sets it on a widget, which then owns the icon
// and the label.
QHBoxLayout* headedLabel(const QString& symbol, DS::ColorToken symbolColor, const QString& text,
                         DS::ColorToken textColor) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new SymbolView(symbol, 15, symbolColor), 0, Qt::AlignVCenter);
    row->addWidget(new DSLabel(text, DS::FontToken::headline, textColor), 1);
    return row;
}

} // namespace

BuildResultPanel::BuildResultPanel(ExportSessionSource* session, Actions actions, QWidget* parent)
    : DSContainer(Style::card, 16, parent), m_session(session), m_actions(actions),
      m_reveal(&BuildResultPanel::revealInFileManager),
      m_open([](const QString& path, const std::function<void()>& couldNotOpen) {
          // openUrl answers at once, so this default reports a failure before it returns; openDMG
          // also copes with an opener that reports later.
          if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
              couldNotOpen();
      }),
      m_block(new QWidget), m_log(new LogDisclosure), m_keys(new PanelKeys(this)) {
    contentLayout()->setSpacing(12);
    contentLayout()->addWidget(m_block);
    contentLayout()->addWidget(m_log);
    // The block's content changes with the phase, but this layout stays for the panel's lifetime.
    // The log sits outside it and so survives clearBlock.
    auto* blockLayout = new QVBoxLayout(m_block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    if (session)
        connect(session, &ExportSessionSource::changed, this, &BuildResultPanel::refresh);
    refresh();
}

// outputURL is treated as a local path: "/tmp/out/App.dmg" gives the file "App.dmg" and the
// location "/tmp/out". The checksum row says "Verified" only when checksumVerified equals true,
// and "Not checked" for any other value. The mount test row is left out when no test was run.
QList<BuildResultPanel::Fact> BuildResultPanel::facts(const BuildResult& result) {
    const QFileInfo file(result.outputURL);
    QList<Fact> rows{
        {localized("File"), file.fileName()},
        {localized("Size"), ByteCountFormatter::fileStyle(result.byteSize)},
        {localized("Location"), file.absolutePath()},
        {localized("Checksum"),
         result.checksumVerified == true ? localized("Verified") : localized("Not checked")},
    };
    if (result.mountTest) {
        const MountTestReport& report = *result.mountTest;
        // All the listed checks must hold, but the signature counts against the image only when it
        // equals false; a result without a verdict on it still passes.
        const bool passed = report.appPresent && report.bundleIdentifierMatches &&
                            report.applicationsLinkValid && report.backgroundPresent &&
                            report.layoutPresent && report.iconPositionsStored &&
                            report.appSignatureValid != false;
        rows.append({localized("Mount test"),
                     passed
                         ? localized("Passed — app, Applications link, background and icon positions found")
                         : localized("Problems found — run Validate for details")});
    }
    return rows;
}

namespace {

// The items a clean-up could not remove, one per line after the sentence that introduces them.
QString leftBehindSentence(const QStringList& leftBehind) {
    return localized("These could not be removed and are still there:\n%1")
        .arg(leftBehind.join(QLatin1Char('\n')));
}

} // namespace

// Items left behind decide first, because the other two texts say that images were ejected or that
// nothing remains. With a kept folder and the items "/a" and "/b" the note has five lines: the
// folder sentence, the introducing sentence, "/a", "/b", and the assurance about the app.
QString BuildResultPanel::failureNote(const std::optional<QString>& keptWorkFolder,
                                      const QStringList& leftBehind) {
    if (!leftBehind.isEmpty()) {
        const QString kept =
            keptWorkFolder
                ? localized("The work folder was kept at %1 so you can look into it.").arg(*keptWorkFolder) +
                      QLatin1Char('\n')
                : QString();
        // Passing both texts to one arg() call fills the places in a single pass. With chained
        // calls a path containing "%2" would be taken for a place to fill.
        return localized("%1%2\nYour app was not changed.").arg(kept, leftBehindSentence(leftBehind));
    }
    if (keptWorkFolder)
        return localized("Disk images were ejected and the work folder was kept at %1 so you can look "
                         "into it. Your app was not changed.")
            .arg(*keptWorkFolder);
    return localized("Nothing was left behind: temporary files were removed and disk images ejected. "
                     "Your app was not changed.");
}

QString BuildResultPanel::cancellationNote(const QStringList& leftBehind) {
    if (!leftBehind.isEmpty())
        return leftBehindSentence(leftBehind);
    return localized("Temporary files were removed and disk images ejected.");
}

QString BuildResultPanel::openFailureNote() {
    return localized("The DMG could not be opened, and no other application here opens disk images.");
}

// Empties the block but keeps its layout for the next builder. takeAt hands over the layout item
// without its widget, so both are deleted here.
void BuildResultPanel::clearBlock() {
    QLayout* layout = m_block->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* inner = item->layout()) {
            // Widgets of an inner layout belong to m_block: delete them with the layout.
            while (QLayoutItem* child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item;
    }
    // Catches direct children that were in none of the layouts just emptied.
    const QList<QWidget*> children = m_block->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    // Both widgets were just deleted. A null m_done also tells showOpenFailure that no success
    // block is present.
    m_done = nullptr;
    m_openFailure = nullptr;
    // Without this, Return would still trigger "Done" after the success block has gone.
    m_keys->setReturnAction({});
}

// Updates the log on every change but builds a failed or cancelled block once, on entering the
// phase. A success block is rebuilt on each change, so it follows the current result. When the
// session is gone, the panel keeps what it shows.
void BuildResultPanel::refresh() {
    if (!m_session)
        return;
    const ExportSessionState state = m_session->state();
    m_log->setLines(state.log);
    m_log->setVisible(!state.log.isEmpty());
    if (m_shownPhase == state.phase && state.phase != ExportSessionState::Phase::succeeded)
        return;
    m_shownPhase = state.phase;
    clearBlock();
    switch (state.phase) {
    case ExportSessionState::Phase::succeeded:
        // Success without a result leaves the block empty, with no buttons and no Return action.
        if (state.result)
            buildSuccess(*state.result);
        break;
    case ExportSessionState::Phase::failed:
        buildFailure(state.failureMessage, state.keptWorkFolder, state.leftBehind);
        break;
    case ExportSessionState::Phase::cancelled:
        buildCancelled(state.leftBehind);
        break;
    // While the export runs the block stays empty and at most the log is visible.
    case ExportSessionState::Phase::running:
        break;
    }
}

void BuildResultPanel::buildSuccess(const BuildResult& result) {
    // The cast holds because the constructor gave m_block a QVBoxLayout that clearBlock empties
    // but does not replace. The other builders rely on the same.
    auto* layout = static_cast<QVBoxLayout*>(m_block->layout());
    layout->setSpacing(12);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    headerRow->addWidget(
        new SymbolView(QStringLiteral("checkmark.circle.fill"), 28, DS::ColorToken::success));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new DSLabel(localized("DMG Created Successfully"), DS::FontToken::title,
                                  DS::ColorToken::primaryText));
    titles->addWidget(new DSLabel(localized("Finished in %1").arg(DurationText::abbreviated(result.duration)),
                                  DS::FontToken::callout, DS::ColorToken::secondaryText));
    headerRow->addLayout(titles, 1);
    layout->addWidget(header);

    auto* factsHost = new QWidget;
    auto* grid = new QGridLayout(factsHost);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    int row = 0;
    for (const Fact& fact : facts(result)) {
        grid->addWidget(new DSLabel(fact.label, DS::FontToken::callout, DS::ColorToken::secondaryText), row,
                        0, Qt::AlignLeft | Qt::AlignTop);
        auto* value = new DSLabel(fact.value, DS::FontToken::callout, DS::ColorToken::primaryText);
        value->setMiddleElision(2);
        value->setSelectable(true);
        // Ignoring the width hint keeps a long path from widening the card; the value takes what
        // the stretched column offers and is elided to two lines.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, row, 1, Qt::AlignTop);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(factsHost);

    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    // The handlers capture their own copy, since `result` is part of a state that refresh drops on
    // return.
    const QString path = result.outputURL;
    auto* reveal = plainButton(localized("Reveal in Finder"));
    connect(reveal, &QPushButton::clicked, this, [this, path] {
        if (m_reveal)
            m_reveal(path);
    });
    actionRow->addWidget(reveal);
    auto* open = plainButton(localized("Open DMG"));
    connect(open, &QPushButton::clicked, this, [this, path] { openDMG(path); });
    actionRow->addWidget(open);
    if (m_actions.validate) {
        auto* validate = plainButton(localized("Validate"));
        connect(validate, &QPushButton::clicked, this, [this, path] { Q_EMIT validateRequested(path); });
        actionRow->addWidget(validate);
    }
    if (m_actions.another) {
        auto* another = plainButton(localized("Create Another"));
        connect(another, &QPushButton::clicked, this, &BuildResultPanel::anotherRequested);
        actionRow->addWidget(another);
    }
    actionRow->addStretch(1);
    m_done = primaryButton(localized("Done"));
    connect(m_done, &QPushButton::clicked, this, &BuildResultPanel::doneRequested);
    actionRow->addWidget(m_done);
    layout->addWidget(actions);
    // A rebuild deleted the note but not the flag. This comes after m_done is set, as
    // showOpenFailure does nothing without it, and after the action row is added, so the note
    // lands below the buttons.
    if (m_openFailed)
        showOpenFailure();
    m_keys->setReturnAction([this] { Q_EMIT doneRequested(); });
    // A block built while the panel is already on screen brings no show event from Qt. The null
    // event asks for the focus step alone, without the entrance animation.
    if (isVisible())
        showEvent(nullptr);
}

void BuildResultPanel::openDMG(const QString& path) {
    // A new attempt: an earlier failure is no longer what happened.
    m_openFailed = false;
    delete m_openFailure;
    m_openFailure = nullptr;
    if (!m_open)
        return;
    // The outcome arrives later; the panel may be gone by then ("Done", another page).
    m_open(path, [panel = QPointer(this)] {
        // The guarded pointer is null once the panel has been deleted, and the late report is then
        // dropped.
        if (!panel)
            return;
        // The flag is set even when no success block is present at this moment; buildSuccess reads
        // it when it next runs.
        panel->m_openFailed = true;
        panel->showOpenFailure();
    });
}

void BuildResultPanel::showOpenFailure() {
    // Only under the actions of a success block, once.
    if (m_openFailure || !m_done)
        return;
    m_openFailure = new DSLabel(openFailureNote(), DS::FontToken::callout, DS::ColorToken::secondaryText);
    m_openFailure->setWordWrap(true);
    m_block->layout()->addWidget(m_openFailure);
}

// "OK" sends the same signal as "Done", so the owner handles the end of all three outcomes in one
// place. The blocks using this row set no Return action, so showEvent leaves the focus where it
// is.
QWidget* BuildResultPanel::okRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    auto* ok = primaryButton(localized("OK"));
    connect(ok, &QPushButton::clicked, this, &BuildResultPanel::doneRequested);
    line->addWidget(ok);
    return row;
}

void BuildResultPanel::buildFailure(const QString& message, const std::optional<QString>& keptWorkFolder,
                                    const QStringList& leftBehind) {
    auto* layout = static_cast<QVBoxLayout*>(m_block->layout());
    layout->setSpacing(8);
    auto* heading = new QWidget;
    heading->setLayout(headedLabel(QStringLiteral("xmark.octagon.fill"), DS::ColorToken::danger,
                                   localized("The DMG could not be created"), DS::ColorToken::danger));
    // A layout set on a widget takes its margins from the style. Zeroing them lines the heading up
    // with the text below, and it has to happen after the layout is installed to be reached
    // through the widget.
    heading->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    auto* text = new DSLabel(message, DS::FontToken::body, DS::ColorToken::primaryText);
    text->setWordWrap(true);
    text->setSelectable(true);
    layout->addWidget(text);
    auto* note = new DSLabel(failureNote(keptWorkFolder, leftBehind), DS::FontToken::callout,
                             DS::ColorToken::secondaryText);
    note->setWordWrap(true);
    // The paths are there to be copied.
    note->setSelectable(keptWorkFolder.has_value() || !leftBehind.isEmpty());
    layout->addWidget(note);
    layout->addWidget(okRow());
}

void BuildResultPanel::buildCancelled(const QStringList& leftBehind) {
    auto* layout = static_cast<QVBoxLayout*>(m_block->layout());
    layout->setSpacing(8);
    auto* heading = new QWidget;
    heading->setLayout(headedLabel(QStringLiteral("stop.circle"), DS::ColorToken::primaryText,
                                   localized("Canceled"), DS::ColorToken::primaryText));
    heading->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    auto* note =
        new DSLabel(cancellationNote(leftBehind), DS::FontToken::callout, DS::ColorToken::secondaryText);
    note->setWordWrap(true);
    // Selectable only when the note lists items, whose paths a user may want to copy.
    note->setSelectable(!leftBehind.isEmpty());
    layout->addWidget(note);
    layout->addWidget(okRow());
}

void BuildResultPanel::showEvent(QShowEvent* event) {
    // The entrance plays on the first real show; hiding and showing the panel again does not
    // repeat it.
    if (event && !m_appeared) {
        m_appeared = true;
        enter();
    }
    // Return works at once on a new result, unless the user is typing somewhere else.
    if (m_keys->hasReturnAction() && !isTextEntry(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void BuildResultPanel::enter() {
    // The card grows from a little smaller as it fades in.
    auto* effect = new DS::EntranceEffect(kEntranceScale, this);
    setGraphicsEffect(effect);
    // Setting a null effect at the end deletes the entrance effect, and the card is then painted
    // directly again. The step function holds a bare pointer to it, so the effect must last until
    // the animation ends.
    DS::Motion::entrance().run(
        *this, [effect](double progress) { effect->setProgress(progress); },
        [this] { setGraphicsEffect(nullptr); });
}

// Plain buttons write a literal ampersand as two, because a single one marks a shortcut letter:
// "Save && Close" is reported as "Save & Close". Styled buttons supply their label themselves.
QStringList BuildResultPanel::buttonLabels() const {
    QStringList result;
    for (const QPushButton* button : m_block->findChildren<QPushButton*>()) {
        if (const auto* styled = qobject_cast<const DSButton*>(button))
            result << styled->label();
        else
            result << button->text().replace(QLatin1String("&&"), QLatin1String("&"));
    }
    return result;
}

QStringList BuildResultPanel::shownTexts() const {
    QStringList result;
    // Searches nested widgets as well, but only within the block, so the log's texts are not
    // included.
    for (const DSLabel* label : m_block->findChildren<DSLabel*>())
        result << label->fullText();
    return result;
}

void BuildResultPanel::revealInFileManager(const QString& path) {
    platform::desktop::revealInFileManager(path);
}

} // namespace vantle
