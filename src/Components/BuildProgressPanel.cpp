/*
 * Mirrors a running export session in a card. Each change signal leads to refresh, which takes a
 * copy of the session's state and writes it into the title, step line, bar, step rows and log. A
 * one-second timer updates the elapsed time between those signals, using the start time that
 * refresh stored. Rows are rebuilt only when the planned steps differ and are otherwise updated in
 * place. The session is held by a guarded pointer, so the card outlives it and then keeps what it
 * last showed.
 */
#include "Components/BuildProgressPanel.h"

#include "Components/DurationText.h"
#include "Components/LogDisclosure.h"
#include "DesignSystem/ActivitySpinner.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/LinearProgress.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/SymbolView.h"
#include "DesignSystem/WindowEscapeKey.h"
#include "Platform/LocalePercent.h"
#include "Platform/Localization.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVariantAnimation>

namespace vantle {

// The widgets of one planned step. All of them sit inside `widget`, so deleting that one frees the
// rest, and the other pointers must not be used afterwards.
struct BuildProgressPanel::Row {
    QWidget* widget = nullptr;
    QStackedLayout* icon = nullptr; // 0: check, 1: spinner, 2: circle
    DSLabel* title = nullptr;
    DSLabel* percent = nullptr;
    RowState state = RowState::pending;
};

namespace {
// One square for the check (13), spinner (11) and circle (12), so the titles stay aligned when a
// row changes state.
constexpr int kIconFrame = 14;
} // namespace

BuildProgressPanel::BuildProgressPanel(ExportSessionSource* session, QWidget* parent)
    : DSContainer(Style::card, 16, parent), m_session(session),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }),
      m_title(new DSLabel(QString(), DS::FontToken::headline, DS::ColorToken::primaryText)),
      m_step(new DSLabel(QString(), DS::FontToken::callout, DS::ColorToken::secondaryText)),
      m_elapsed(new DSLabel(QString(), DS::FontToken::numeric, DS::ColorToken::secondaryText)),
      m_cancel(secondaryButton(localized("Cancel"))), m_progress(new LinearProgress), m_rowsHost(new QWidget),
      m_log(new LogDisclosure) {
    contentLayout()->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title->setMiddleElision(1);
    titles->addWidget(m_title);
    titles->addWidget(m_step);
    header->addLayout(titles, 1);
    header->addWidget(m_elapsed, 0, Qt::AlignVCenter);
    header->addSpacing(4);
    header->addWidget(m_cancel, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(header);
    contentLayout()->addWidget(m_progress);

    auto* rows = new QVBoxLayout(m_rowsHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(5);
    contentLayout()->addWidget(m_rowsHost);
    contentLayout()->addWidget(m_log);

    // Shared by the button and the Escape key. The session may already be gone when either is
    // used.
    auto cancel = [this] {
        if (m_session)
            m_session->cancel();
    };
    connect(m_cancel, &QPushButton::clicked, this, cancel);
    new WindowEscapeKey(*this, cancel);
    setFocusPolicy(Qt::StrongFocus);

    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &BuildProgressPanel::refreshElapsed);
    m_ticker.start();
    if (session)
        connect(session, &ExportSessionSource::changed, this, &BuildProgressPanel::refresh);
    // Fills the card from the present state; otherwise it would stay blank until the session's
    // first change.
    refresh();
}

// The clock must be callable: once a start time is known, every tick calls it, and an empty
// std::function would throw.
void BuildProgressPanel::setClock(std::function<QDateTime()> clock) {
    m_clock = std::move(clock);
    refreshElapsed();
}

// Replaces all rows. m_rows and m_rowSteps are set together and keep the same length and order,
// because refresh uses one index for both.
void BuildProgressPanel::rebuildRows(const QList<BuildStep>& steps) {
    for (const auto& row : m_rows)
        delete row->widget;
    m_rows.clear();
    m_rowSteps = steps;
    for (BuildStep step : steps) {
        auto row = std::make_shared<Row>();
        row->widget = new QWidget;
        auto* line = new QHBoxLayout(row->widget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* iconHost = new QWidget;
        iconHost->setFixedSize(kIconFrame, kIconFrame);
        row->icon = new QStackedLayout(iconHost);
        row->icon->addWidget(
            new SymbolView(QStringLiteral("checkmark.circle.fill"), 13, DS::ColorToken::success));
        row->icon->addWidget(new ActivitySpinner(11));
        row->icon->addWidget(new SymbolView(QStringLiteral("circle"), 12, DS::ColorToken::tertiaryText));
        line->addWidget(iconHost, 0, Qt::AlignVCenter);
        row->title = new DSLabel(title(step), DS::FontToken::callout, DS::ColorToken::tertiaryText);
        line->addWidget(row->title);
        row->percent = new DSLabel(QString(), DS::FontToken::numeric, DS::ColorToken::secondaryText);
        line->addWidget(row->percent);
        line->addStretch(1);
        m_rowsHost->layout()->addWidget(row->widget);
        m_rows.append(row);
    }
}

void BuildProgressPanel::refresh() {
    if (!m_session)
        return;
    const ExportSessionState state = m_session->state();
    // Kept as a member because the timer needs it between two session changes.
    m_startedAt = state.startedAt;
    m_title->setFullText(state.purpose == ExportSessionState::Purpose::finderPreview
                             ? localized("Building Finder preview")
                             : localized("Creating %1").arg(state.fileName));
    showStepLine(localized("%1…").arg(title(state.step)));

    // A step that reports no progress shows a moving bar even though the overall position is
    // known.
    const std::optional<double> overall = state.overallFraction();
    m_progress->setFraction(overall && state.progress ? overall : std::nullopt);

    // Progress changes leave the plan alone, so the existing row widgets are normally reused.
    if (state.plannedSteps != m_rowSteps)
        rebuildRows(state.plannedSteps);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        Row& row = *m_rows[i];
        const BuildStep step = m_rowSteps[i];
        const bool current = step == state.step;
        // Completed wins over current: a step that is both gets the check icon, while its title
        // keeps the primary colour and its percentage may still show, since those two test
        // `current`.
        if (state.completed.contains(step))
            row.state = RowState::completed;
        else if (current)
            row.state = RowState::current;
        else
            row.state = RowState::pending;
        // The enumerator values serve as page indexes: completed 0, current 1, pending 2.
        // Reordering RowState or the pages added in rebuildRows would show the wrong icons.
        row.icon->setCurrentIndex(int(row.state));
        row.title->setColorToken(current                            ? DS::ColorToken::primaryText
                                 : row.state == RowState::completed ? DS::ColorToken::secondaryText
                                                                    : DS::ColorToken::tertiaryText);
        const bool showsPercent = current && state.progress.has_value();
        row.percent->setFullText(showsPercent ? localePercent(*state.progress, locale()) : QString());
        row.percent->setVisible(showsPercent);
    }
    m_log->setLines(state.log);
    refreshElapsed();
}

void BuildProgressPanel::changeEvent(QEvent* event) {
    DSContainer::changeEvent(event);
    // The percentages were written with the old locale, so they have to be produced again.
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

// Called on every refresh, so an unchanged line returns early and a fade under way runs on
// undisturbed. A new line first ends any earlier fade, then sets the text at once; the fade is
// only laid over it.
void BuildProgressPanel::showStepLine(const QString& line) {
    const QString before = m_step->fullText();
    if (line == before)
        return;
    endStepFade();
    m_step->setFullText(line);
    // The first line has nothing to fade from, and a hidden card has nobody to show it to.
    if (before.isEmpty() || !isVisible())
        return;
    // The old line fades out over the new one fading in.
    auto* ghost =
        new DSLabel(before, DS::FontToken::callout, DS::ColorToken::secondaryText, m_step->parentWidget());
    // The ghost is in no layout, so it is placed by hand exactly over the step label.
    ghost->setGeometry(m_step->geometry());
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* outgoing = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(outgoing);
    ghost->show();
    m_stepGhost = ghost;
    auto* incoming = new QGraphicsOpacityEffect(m_step);
    incoming->setOpacity(0);
    m_step->setGraphicsEffect(incoming);
    m_stepFade = DS::Motion::quickEaseOut().run(
        *this,
        [outgoing, incoming](double progress) {
            outgoing->setOpacity(1 - progress);
            incoming->setOpacity(progress);
        },
        [this] { endStepFade(); });
}

// The animation holds bare pointers to both opacity effects, so it is stopped before they go.
// Deleting the ghost deletes its effect, and clearing the label's effect deletes the other. The
// guarded pointers turn null, so a second call finds nothing left to delete.
void BuildProgressPanel::endStepFade() {
    if (m_stepFade)
        m_stepFade->stop();
    delete m_stepGhost;
    m_step->setGraphicsEffect(nullptr);
}

void BuildProgressPanel::refreshElapsed() {
    if (!m_startedAt.isValid()) {
        m_elapsed->setFullText(QString());
        return;
    }
    // Milliseconds to seconds with the fraction kept: a start at 12:00:00.000 and a clock at
    // 12:01:05.500 give 65500 ms, so 65.5.
    const double seconds = m_startedAt.msecsTo(m_clock()) / 1000.0;
    m_elapsed->setFullText(DurationText::abbreviated(seconds));
}

QString BuildProgressPanel::titleText() const {
    return m_title->fullText();
}

QString BuildProgressPanel::stepText() const {
    return m_step->fullText();
}

QString BuildProgressPanel::elapsedText() const {
    return m_elapsed->fullText();
}

int BuildProgressPanel::stepRowCount() const {
    return int(m_rows.size());
}

// The index must lie between 0 and stepRowCount() - 1, as for the two row accessors below; at()
// does not accept anything else.
BuildProgressPanel::RowState BuildProgressPanel::rowState(int index) const {
    return m_rows.at(index)->state;
}

QString BuildProgressPanel::rowPercent(int index) const {
    return m_rows.at(index)->percent->fullText();
}

DSLabel* BuildProgressPanel::rowPercentLabel(int index) const {
    return m_rows.at(index)->percent;
}

} // namespace vantle
