/*
 * Runs the wizard around one QuickCreateState: buttons and handed-over apps change the state, and
 * its signals come back to swap the content and refresh the stepper and footer. The navigation
 * buttons go through goTo(), which asks the state before setStep(); stepChanged then has
 * showStep() delete the old content and build the next. The page holds one step's content at a
 * time, so what must outlast a step belongs in the state. The footer also depends on the export
 * step itself, which it asks whether a build can start.
 */
#include "Features/QuickCreate/QuickCreateView.h"

#include "AppBundle/AppInspector.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/PageScroller.h"
#include "DesignSystem/PageSurface.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PanelKeys.h"
#include "DesignSystem/ReducedMotion.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/QuickCreate/FocusHandOver.h"
#include "Features/QuickCreate/QuickCreateConfigureStep.h"
#include "Features/QuickCreate/QuickCreateExportStep.h"
#include "Features/QuickCreate/QuickCreateFooter.h"
#include "Features/QuickCreate/QuickCreateImportStep.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Features/QuickCreate/QuickCreateStepButton.h"
#include "Features/QuickCreate/QuickCreateStyleStep.h"
#include "Platform/Localization.h"
#include "Services/CodeSigning.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QShowEvent>
#include <QThreadPool>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kFadeMilliseconds = 220;

} // namespace

QuickCreateView::QuickCreateView(WorkspaceState& workspace, AppServices& services, Outside outside,
                                 QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_services(services), m_outside(std::move(outside)),
      m_state(new QuickCreateState(AppServices::newProjectTemplate(), this)) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    m_load = new QuickCreateAppLoad(
        *m_state,
        m_outside.inspectApp ? m_outside.inspectApp : QuickCreateAppLoad::Inspect(&AppInspector::inspect),
        m_outside.inspectSignature ? new SignatureInspection(pool, m_outside.inspectSignature)
                                   : new SignatureInspection(pool),
        this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(makeStepper());
    page->addWidget(new Divider);

    auto* surface = new PageSurface;
    auto* centre = new QHBoxLayout(surface);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    column->setMaximumWidth(kContentMaximumWidth);
    m_contentSlot = new QVBoxLayout(column);
    m_contentSlot->setContentsMargins(24, 24, 24, 24);
    // Centred once it reaches its widest: the margins then take the rest, and hardly anything before.
    centre->addStretch(1);
    // The stretch factors 1 : 1000 : 1 decide only while the column is below its maximum: in a
    // page 800 pixels wide, each side gets less than one pixel.
    centre->addWidget(column, 1000);
    centre->addStretch(1);
    m_scroll = pageScroller(localized("Quick Create"), surface);
    page->addWidget(m_scroll, 1);

    page->addWidget(new Divider);
    page->addWidget(makeFooter());

    // Return presses the primary button only when the focused control left the key alone: a
    // number field uses it to commit what was typed, and must not also move the wizard on.
    // The page itself takes the focus when a new step has no control for it.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(localized("Quick Create"));
    auto* keys = new PanelKeys(this);
    keys->setReturnAction([this] { pressDefault(); });

    // Connected before the refreshes below, and Qt calls slots in the order they were connected.
    // On a step change the content is therefore swapped first, and refreshFooter() sees the new
    // export step, or none, rather than the one being left.
    connect(m_state, &QuickCreateState::stepChanged, this, &QuickCreateView::showStep);
    for (auto changed : {&QuickCreateState::projectChanged, &QuickCreateState::sessionChanged,
                         &QuickCreateState::stepChanged}) {
        connect(m_state, changed, this, &QuickCreateView::refreshStepper);
        connect(m_state, changed, this, &QuickCreateView::refreshFooter);
    }
    connect(&m_workspace, &WorkspaceState::buildRunningChanged, this, &QuickCreateView::refreshFooter);
    // A hand-over while the page is on screen is taken at once, as on showing it.
    connect(&m_workspace, &WorkspaceState::pendingQuickCreateAppChanged, this, [this] {
        // While the page is hidden the app stays pending in the workspace, and showEvent() takes
        // it later.
        if (isVisible())
            takeHandOver();
    });
    // No signal has been emitted for the starting state, so the first pass is made by hand. It
    // needs the content slot and the buttons, so it comes after makeStepper() and makeFooter().
    showStep();
    refreshStepper();
    refreshFooter();
}

QuickCreateView::~QuickCreateView() = default;

QWidget* QuickCreateView::makeStepper() {
    auto* stepper = new PageSurface;
    auto* row = new QHBoxLayout(stepper);
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(8);
    row->addStretch(1);
    for (const QuickCreateStep step : kQuickCreateSteps) {
        if (step != kQuickCreateSteps.front()) {
            auto* connector = new Divider(Qt::Horizontal, DS::ColorToken::border);
            connector->setFixedWidth(28);
            row->addWidget(connector, 0, Qt::AlignVCenter);
        }
        auto* button = new QuickCreateStepButton(step);
        connect(button, &QAbstractButton::clicked, this, [this, step] { goTo(step); });
        // The enum's value is the index, so the steps must stay numbered 0 to 3 without gaps; a
        // fifth one also needs a larger array.
        m_stepButtons[size_t(step)] = button;
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    return stepper;
}

QWidget* QuickCreateView::makeFooter() {
    auto* footer = new PageSurface;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 12, 24, 12);
    row->setSpacing(12);
    m_back = secondaryButton(localized("Back"));
    // The bounds here and in "Continue" keep the cast within the enum: from the first step, 0 - 1
    // becomes 0 again, and from export, 3 + 1 becomes 3.
    connect(m_back, &QPushButton::clicked, this,
            [this] { goTo(QuickCreateStep(qMax(0, int(m_state->step()) - 1))); });
    row->addWidget(m_back);
    row->addStretch(1);
    m_createReason = new DSLabel({}, DS::FontToken::caption, DS::ColorToken::secondaryText);
    row->addWidget(m_createReason);
    m_create = primaryButton(localized("Create DMG"));
    connect(m_create, &QPushButton::clicked, this, &QuickCreateView::createDMG);
    row->addWidget(m_create);
    m_continue = primaryButton(localized("Continue"));
    connect(m_continue, &QPushButton::clicked, this,
            [this] { goTo(QuickCreateStep(qMin(int(QuickCreateStep::export_), int(m_state->step()) + 1))); });
    row->addWidget(m_continue);
    return footer;
}

void QuickCreateView::commitPendingEdits() {
    // The footer's and the stepper's buttons take no focus on a click, so a number typed without
    // Return is still in its field: it counts as entered, as if the user had left the field.
    if (auto* configure = qobject_cast<QuickCreateConfigureStep*>(m_content.data()))
        configure->commitPending();
}

void QuickCreateView::goTo(QuickCreateStep step) {
    // Commits before asking canGo(), so a typed number is kept even when the move is then refused.
    commitPendingEdits();
    // The button may have been pressed in the moment its step became unreachable.
    if (m_state->canGo(step))
        m_state->setStep(step);
}

// The widget comes back without a parent, and showStep() gives it one by adding it to the layout.
// Making the export step also points m_exportStep at it, so the footer follows the export step
// made last.
QWidget* QuickCreateView::makeStepContent(QuickCreateStep step) {
    switch (step) {
    case QuickCreateStep::importApp:
        return new QuickCreateImportStep(*m_state, *m_load);
    case QuickCreateStep::style:
        return new QuickCreateStyleStep(*m_state, m_services.templates());
    case QuickCreateStep::configure:
        return new QuickCreateConfigureStep(*m_state, m_outside.newDocumentWith);
    case QuickCreateStep::export_: {
        QuickCreateExportStep::Outside outside;
        outside.build = m_outside.build;
        outside.reveal = m_outside.reveal;
        outside.openDMG = m_outside.openDMG;
        outside.newDocumentWith = m_outside.newDocumentWith;
        outside.freshProject = [] { return AppServices::newProjectTemplate(); };
        auto* exportStep =
            new QuickCreateExportStep(*m_state, m_workspace, m_services.templates(), std::move(outside));
        // Whether a build can start may change without any change in the wizard's state, so the
        // step reports it to the footer directly.
        connect(exportStep, &QuickCreateExportStep::canStartChanged, this, &QuickCreateView::refreshFooter);
        m_exportStep = exportStep;
        return exportStep;
    }
    }
    return nullptr;
}

void QuickCreateView::showStep() {
    // Repeated from goTo() because the step can also change without it, as when the state is
    // reset. It has to come before the delete, which would take the typed number with it.
    commitPendingEdits();
    // Asked while the old content still exists, since deleting it takes the focus away. If the
    // focus was elsewhere, it is left alone.
    const bool hadFocus = m_content && FocusHandOver::holdsFocus(*m_content);
    // Deleted at once, so old and new content never share the slot. The tracked pointers turn null
    // by themselves, m_exportStep included when the export step is the one leaving.
    delete m_content;
    m_content = makeStepContent(m_state->step());
    m_contentSlot->addWidget(m_content);
    if (hadFocus) {
        // Shown now rather than by the layout later, so its controls can take the focus.
        m_content->show();
        FocusHandOver::focusFirstIn(*m_content, *this);
    }
    // Back to the top: the scroll area is shared by all steps and would otherwise keep the
    // previous one's position.
    m_scroll->ensureVisible(0, 0);
    if (ReducedMotion::instance().isReduced())
        return;
    // The new step fades in; the effect goes once it is opaque again, as it slows painting.
    auto* effect = new QGraphicsOpacityEffect(m_content);
    // Transparent from the start, so the step does not flash up fully opaque before the fade
    // begins.
    effect->setOpacity(0);
    m_content->setGraphicsEffect(effect);
    // The fade belongs to the effect and the effect to the content, so a step replaced halfway
    // through takes both with it.
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(kFadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, m_content, [content = m_content] {
        if (content)
            content->setGraphicsEffect(nullptr);
    });
    fade->start();
}

void QuickCreateView::refreshStepper() {
    const QuickCreateStep current = m_state->step();
    for (const QuickCreateStep step : kQuickCreateSteps) {
        QuickCreateStepButton* button = stepButton(step);
        // Compares the enum's order: on configure, import and style are done and export is later.
        // Going back to style turns configure into later again, as no record is kept of the steps
        // visited.
        button->setPhase(step == current  ? QuickCreateStepButton::Phase::current
                         : step < current ? QuickCreateStepButton::Phase::done
                                          : QuickCreateStepButton::Phase::later);
        button->setEnabled(m_state->canGo(step));
    }
}

void QuickCreateView::refreshFooter() {
    // Computed afresh from the state and the window's build flag on each call, so it does not
    // matter which signal led here or how often.
    const QuickCreateFooter footer = QuickCreateFooter::of(*m_state, m_workspace.buildRunning());
    m_back->setVisible(footer.showsBack);
    m_continue->setVisible(footer.showsContinue);
    m_continue->setEnabled(footer.continueEnabled);
    m_create->setVisible(footer.showsCreate);
    // The export step keeps the same one-build rule for its start().
    m_create->setEnabled(footer.createEnabled && (!m_exportStep || m_exportStep->canStart()));
    m_create->setToolTip(footer.createReason);
    m_create->setAccessibleDescription(footer.createReason);
    m_createReason->setText(footer.createReason);
    // Hidden when empty, so the row leaves no spacing for it.
    m_createReason->setVisible(footer.showsCreate && !footer.createReason.isEmpty());
}

void QuickCreateView::pressDefault() {
    // The first button that is visible and enabled wins. Using click() takes the same path as the
    // mouse, including the commit in goTo(); when neither button qualifies, Return does nothing.
    for (DSButton* button : {m_continue, m_create}) {
        if (button->isVisible() && button->isEnabled())
            return button->click();
    }
}

void QuickCreateView::createDMG() {
    if (m_exportStep)
        m_exportStep->start();
}

void QuickCreateView::takeHandOver() {
    // A copy, not a reference: the field is cleared before the path is used. If clearing it leads
    // back here through the change signal, that inner call finds no app and returns.
    const std::optional<QString> app = m_workspace.pendingQuickCreateApp();
    if (!app)
        return;
    m_workspace.setPendingQuickCreateApp(std::nullopt);
    m_load->load(*app);
}

void QuickCreateView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // those do not count as opening the page.
    if (!event->spontaneous())
        takeHandOver();
}

} // namespace vantle
