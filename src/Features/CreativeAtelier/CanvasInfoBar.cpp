/*
 * Shows the zoom, the window and image sizes, a legibility warning and the Finder appearance in
 * one row, and lets the zoom and appearance be changed. Controls write to the workspace alone; its
 * signals, like those of the editor and the app's appearance, lead back to refresh(), which
 * rewrites the whole bar from the current state. refresh() also measures the warning, and
 * fitToWidth() then uses those widths to choose what the row has room for. Resizing repeats that
 * choice without measuring the warning again.
 */
#include "Features/CreativeAtelier/CanvasInfoBar.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/NumberText.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Symbols.h"
#include "DesignSystem/Typo.h"
#include "Features/CreativeAtelier/LabelLegibility.h"
#include "Features/CreativeAtelier/SymbolButton.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Editing/ZoomSteps.h"
#include "Platform/LocalePercent.h"
#include "Platform/Localization.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

const QSize kButtonSize(22, 22);

QString warningExplanation() {
    return localized("Finder draws the names under the icons itself: white in Dark Mode, black in Light "
                     "Mode. Their color cannot be changed, so pick a background that works in both, or "
                     "put a panel behind the names. Click to preview.");
}

// The frame has no shape set, so the line is its own background: one pixel wide, filled with the
// palette's Mid colour.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedSize(1, 12);
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    return line;
}

} // namespace

CanvasInfoBar::CanvasInfoBar(ProjectEditor& editor, WorkspaceState& workspace, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_workspace(workspace) {
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);

    m_zoomOut = new SymbolButton(QStringLiteral("minus.magnifyingglass"), kButtonSize,
                                 DS::ColorToken::secondaryText, this);
    m_zoomOut->setToolTip(localized("Zoom Out (Ctrl+-)"));
    m_zoomOut->setAccessibleName(localized("Zoom Out"));
    connect(m_zoomOut, &QAbstractButton::clicked, this,
            [this] { m_workspace.setZoom(ZoomSteps::zoomedOut(m_workspace.zoom())); });

    m_zoomMenu = new QToolButton(this);
    m_zoomMenu->setAutoRaise(true);
    m_zoomMenu->setPopupMode(QToolButton::InstantPopup);
    // Digits of equal width: the label keeps its place while the zoom changes.
    m_zoomMenu->setFont(DS::Typo::numeric());
    // The entries start without text, in the order of kZoomSteps; showZoomSteps() relies on that
    // order to name them by index.
    auto* menu = new QMenu(m_zoomMenu);
    for (double step : WorkspaceState::kZoomSteps)
        menu->addAction(QString(), this, [this, step] { m_workspace.setZoom(step); });
    m_zoomMenu->setMenu(menu);
    // Runs after the font and the menu are set, because it measures the button in that font and
    // reads the entries from that menu.
    showZoomSteps();

    m_zoomIn = new SymbolButton(QStringLiteral("plus.magnifyingglass"), kButtonSize,
                                DS::ColorToken::secondaryText, this);
    m_zoomIn->setToolTip(localized("Zoom In (Ctrl+=)"));
    m_zoomIn->setAccessibleName(localized("Zoom In"));
    connect(m_zoomIn, &QAbstractButton::clicked, this,
            [this] { m_workspace.setZoom(ZoomSteps::zoomedIn(m_workspace.zoom())); });

    m_window = new DSLabel(QString(), DS::FontToken::caption, DS::ColorToken::secondaryText, this);
    m_image = new DSLabel(QString(), DS::FontToken::caption, DS::ColorToken::tertiaryText, this);

    m_warning = new QToolButton(this);
    m_warning->setAutoRaise(true);
    m_warning->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_warning->setFont(DS::Typo::caption());
    m_warning->setToolTip(warningExplanation());
    // The stored value is the appearance in which the names are hard to read, so a click turns the
    // preview to the very case the warning is about.
    connect(m_warning, &QToolButton::clicked, this, [this] {
        if (m_unreadableIn)
            m_workspace.setPreviewDark(*m_unreadableIn);
    });

    // The label and the two buttons sit in a widget of their own, closer together than the row's
    // parts, and widths() counts them as one control.
    auto* appearance = m_appearance = new QWidget(this);
    appearance->setToolTip(
        localized("Shows the icon names the way Finder draws them in Light Mode or Dark Mode."));
    auto* group = new QHBoxLayout(appearance);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(4);
    group->addWidget(
        new DSLabel(localized("Finder"), DS::FontToken::caption, DS::ColorToken::secondaryText, appearance));
    m_light =
        new SymbolButton(QStringLiteral("sun.max"), kButtonSize, DS::ColorToken::secondaryText, appearance);
    m_light->setToolTip(localized("Light Mode"));
    m_light->setAccessibleName(localized("Light Mode"));
    m_dark = new SymbolButton(QStringLiteral("moon"), kButtonSize, DS::ColorToken::secondaryText, appearance);
    m_dark->setToolTip(localized("Dark Mode"));
    m_dark->setAccessibleName(localized("Dark Mode"));
    // Checked while the canvas shows its appearance; a click or a screen reader's "Toggle" shows it,
    // and the one shown stays checked.
    for (SymbolButton* button : {m_light, m_dark}) {
        button->setCheckable(true);
        // Each button captures the appearance it stands for by value. Unchecking sets nothing in
        // the workspace but still refreshes, so that a click on the appearance already shown does
        // not leave it unmarked.
        connect(button, &QAbstractButton::toggled, this, [this, dark = button == m_dark](bool checked) {
            if (checked)
                m_workspace.setPreviewDark(dark);
            refresh();
        });
    }
    group->addWidget(m_light);
    group->addWidget(m_dark);
    appearance->setAccessibleName(localized("Finder appearance"));

    row->addWidget(m_zoomOut);
    row->addWidget(m_zoomMenu);
    row->addWidget(m_zoomIn);
    m_divider = divider(this);
    row->addWidget(m_divider);
    row->addWidget(m_window);
    row->addWidget(m_image);
    row->addStretch(1);
    row->addWidget(m_warning);
    row->addWidget(appearance);

    connect(&editor, &ProjectEditor::projectChanged, this, &CanvasInfoBar::refresh);
    connect(&workspace, &WorkspaceState::zoomChanged, this, &CanvasInfoBar::refresh);
    connect(&workspace, &WorkspaceState::previewDarkChanged, this, &CanvasInfoBar::refresh);
    connect(&Appearance::instance(), &Appearance::changed, this, &CanvasInfoBar::refresh); // the tinted icon
    // Fills the bar for the first time, after the controls and the layout exist, since refresh()
    // reads and measures them.
    refresh();
}

QString CanvasInfoBar::windowText(double width, double height) {
    // Both numbers go in with one arg() call, so text put in for the first is not searched for the
    // second's marker.
    return localized("Window %1 × %2 pt").arg(NumberText::wholePart(width), NumberText::wholePart(height));
}

QString CanvasInfoBar::imageText(double width, double height) {
    // std::max keeps NaN (it compares NaN < 1 as false), which NumberText shows as "—".
    const auto pixels = [](double points) {
        // The image has two pixels to a point: 300.2 points give 600.4, shown as 600. A tiny size
        // such as 0.1 would round to 0 and is shown as 1.
        return NumberText::rounded(std::max(std::round(points * 2), 1.0));
    };
    return localized("Image %1 × %2 px @2x").arg(pixels(width), pixels(height));
}

QString CanvasInfoBar::windowLabelText() const {
    return m_window->fullText();
}
QString CanvasInfoBar::imageLabelText() const {
    return m_image->fullText();
}

// Measures by putting each step on the button itself, which leaves the last step showing there.
// Both callers run refresh() afterwards to bring the real zoom back.
void CanvasInfoBar::showZoomSteps() {
    const QList<QAction*> items = m_zoomMenu->menu()->actions();
    // As wide as its widest step: the bar's minimum, and with it the window's, never follows the zoom.
    int zoomMenuWidth = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString step = localePercent(WorkspaceState::kZoomSteps[i], locale());
        items[i]->setText(step);
        m_zoomMenu->setText(step);
        zoomMenuWidth = std::max(zoomMenuWidth, m_zoomMenu->sizeHint().width());
    }
    m_zoomMenu->setFixedWidth(zoomMenuWidth);
}

// Works from the current state alone, so it can run at any signal and more than once for one
// change. The texts and the warning's widths have to be up to date before fitToWidth() at the end,
// which decides from them.
void CanvasInfoBar::refresh() {
    const DMGProject& project = m_editor.project();
    m_zoomMenu->setText(localePercent(m_workspace.zoom(), locale()));
    m_window->setFullText(windowText(project.window.width, project.window.height));
    m_image->setFullText(imageText(project.window.width, project.window.height));

    // Empty means the names read well in both appearances; otherwise true stands for Dark Mode and
    // false for Light Mode.
    m_unreadableIn = LabelLegibility::unreadableIn(project.background);
    m_warning->setVisible(m_unreadableIn.has_value());
    // The colour and the screen's pixel ratio are baked into the pixmap, so it is made anew at
    // each refresh.
    m_warning->setIcon(QIcon(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 14,
                                             DS::Palette::warning(), devicePixelRatioF())));
    // A tool button's size hint depends on its style, so the style is switched to icon only for
    // the measurement and then put back. This happens without a warning too, because widths()
    // always counts the icon.
    const Qt::ToolButtonStyle style = m_warning->toolButtonStyle();
    m_warning->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_warningIconWidth = m_warning->sizeHint().width();
    m_warning->setToolButtonStyle(style);
    if (m_unreadableIn) {
        m_warning->setText(*m_unreadableIn ? localized("Labels are hard to read in Dark Mode")
                                           : localized("Labels are hard to read in Light Mode"));
        // The text colour lives in the button's palette and is set again here, so it follows a
        // change of appearance like the icon does.
        QPalette palette = m_warning->palette();
        palette.setColor(QPalette::ButtonText, DS::Palette::warning());
        m_warning->setPalette(palette);
        m_warning->setAccessibleName(m_warning->text());
        // Measured here, where the text changes, not on every resize.
        m_warning->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_warningFullWidth = m_warning->sizeHint().width();
        m_warning->setToolButtonStyle(style);
    }
    m_light->setHighlighted(!m_workspace.previewDark());
    m_dark->setHighlighted(m_workspace.previewDark());
    // Tells the parent layout that the hints may have changed; fitToWidth() then settles the
    // contents for the width the bar has now.
    updateGeometry();
    fitToWidth();
}

QSize CanvasInfoBar::sizeHint() const {
    // Everything shown, whatever the width leaves out now, so the hint never follows the width.
    const CanvasInfoBarFit::Widths parts = widths();
    return {parts.always + parts.imageSize + parts.windowSize + parts.warningText, kHeight};
}

// The bar can shrink to the controls that always stay, because fitToWidth() can drop both sizes
// and the warning's text.
QSize CanvasInfoBar::minimumSizeHint() const {
    return {widths().always, kHeight};
}

// Adds up what each part needs, independent of what is shown at the moment. If hidden parts
// counted as nothing here, fitToWidth() would change its own input with every choice it makes.
CanvasInfoBarFit::Widths CanvasInfoBar::widths() const {
    const int spacing = layout()->spacing();
    const QMargins margins = layout()->contentsMargins();
    const auto spaced = [spacing](int width) { return width + spacing; };
    // What the layout gives a control: its hint within its own bounds (the zoom menu's is fixed).
    const auto laidOut = [](const QWidget* control) {
        return std::clamp(control->sizeHint().width(), control->minimumWidth(), control->maximumWidth());
    };
    CanvasInfoBarFit::Widths parts;
    // Each part below brings one gap with it, one more than there are gaps between them, so one is
    // taken off first. With margins and spacing of 12, six parts start from 12 and add 72 for
    // gaps: 84 in all, which is 24 of margins and five gaps.
    parts.always = margins.left() + margins.right() - spacing;
    for (const QWidget* control :
         std::initializer_list<const QWidget*>{m_zoomOut, m_zoomMenu, m_zoomIn, m_divider, m_appearance})
        parts.always += spaced(laidOut(control));
    // The warning's icon counts whether it shows or not: the minimum never follows the background.
    parts.always += spaced(m_warningIconWidth);
    // Just the extra over the icon, which is counted already: a full width of 240 with an icon of
    // 30 gives 210. It stays out when there is no warning.
    if (m_unreadableIn)
        parts.warningText = m_warningFullWidth - m_warningIconWidth;
    // A size label that is hidden gives up its gap as well, so the gap counts as part of its
    // width.
    parts.imageSize = spaced(m_image->sizeHint().width());
    parts.windowSize = spaced(m_window->sizeHint().width());
    return parts;
}

void CanvasInfoBar::fitToWidth() {
    // Needs the warning widths stored by refresh(): the button's own hint would change with the
    // style set below.
    const CanvasInfoBarFit::Shown shown = CanvasInfoBarFit::fit(width(), widths());
    m_image->setVisible(shown.imageSize);
    m_window->setVisible(shown.windowSize);
    m_warning->setToolButtonStyle(shown.warningText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    // The icon alone still says what it warns of.
    m_warning->setToolTip(shown.warningText
                              ? warningExplanation()
                              : m_warning->text() + QStringLiteral("\n\n") + warningExplanation());
}

void CanvasInfoBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The person's locale, or the bar's own, changed: the percentages are written its way.
    if (event->type() == QEvent::LocaleChange) {
        // The steps come first, since they leave a measuring text on the button that refresh()
        // replaces with the current zoom.
        showZoomSteps();
        refresh();
    }
}

void CanvasInfoBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToWidth();
}

void CanvasInfoBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fill comes first and covers the whole bar; the hairline is then drawn over its top row
    // of pixels.
    painter.fillRect(rect(), DS::Palette::surface());
    painter.fillRect(QRect(0, 0, width(), 1), DS::Palette::hairline());
}

} // namespace vantle
