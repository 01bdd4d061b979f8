/*
 * Builds the floating row of tool buttons and the switches for grid, snapping and guides, and
 * paints the capsule behind them. A click writes to the workspace or the user defaults; their
 * change signals run refresh, which sets the highlights and the switches' look from that stored
 * state. The image button is the exception: it runs the callback passed in and selects no tool.
 * The constructor measures the compact and the whole width once, so that the page can choose a
 * form by the room it has.
 */
#include "Features/CreativeAtelier/EditorToolbar.h"

#include "DesignSystem/Palette.h"
#include "Features/CreativeAtelier/SymbolButton.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vantle {

namespace {

const QSize kButtonSize(30, 26);

QString symbolOf(CanvasTool tool) {
    switch (tool) {
    case CanvasTool::select:
        return QStringLiteral("cursorarrow");
    case CanvasTool::text:
        return QStringLiteral("textformat");
    case CanvasTool::rectangle:
        return QStringLiteral("rectangle");
    case CanvasTool::ellipse:
        return QStringLiteral("circle");
    case CanvasTool::line:
        return QStringLiteral("line.diagonal");
    case CanvasTool::arrow:
        return QStringLiteral("arrow.right");
    case CanvasTool::image:
        return QStringLiteral("photo");
    }
    // Reached only by a value that none of the cases covers.
    return {};
}

QString gridKey() {
    return QString::fromLatin1(platform::UserDefaultKeys::canvasShowGrid);
}
QString snappingKey() {
    return QString::fromLatin1(platform::UserDefaultKeys::canvasSnapping);
}

// addSwitch does not make its buttons checkable, so the state is given as a description for screen
// readers and as an accent for the eye.
void setAccessibleState(SymbolButton* button, bool on) {
    button->setAccessibleDescription(on ? localized("On") : localized("Off"));
    button->setAccented(on);
}

} // namespace

EditorToolbar::EditorToolbar(WorkspaceState& workspace, platform::UserDefaults& defaults,
                             std::function<void()> importImage, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_defaults(defaults), m_importImage(std::move(importImage)) {
    // Leaves the corners outside the painted capsule see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    for (CanvasTool tool : allCases<CanvasTool>()) {
        auto* button = new SymbolButton(symbolOf(tool), kButtonSize, DS::ColorToken::primaryText, this);
        button->setToolTip(toolTip(tool));
        button->setAccessibleName(title(tool));
        if (tool == CanvasTool::image) {
            connect(button, &QAbstractButton::clicked, this, [this] {
                if (m_importImage)
                    m_importImage();
            });
        } else {
            // Checked while it is the tool. A click and a screen reader's "Toggle" both toggle it;
            // the active tool's own button stays checked.
            button->setCheckable(true);
            connect(button, &QAbstractButton::toggled, this, [this, tool](bool checked) {
                if (checked)
                    m_workspace.setTool(tool); // assigns, and notifies, only on a real change
                // Runs after switching off too, where no tool is set and so no signal comes: the
                // active tool's button has just unchecked itself and must be marked again from the
                // workspace.
                refresh();
            });
        }
        m_tools.insert(tool, button);
        row->addWidget(button);
    }
    auto* separator = m_separator = new QWidget(this);
    separator->setFixedSize(9, 16); // the line in the middle, 4 points either side
    separator->setObjectName(QStringLiteral("separator"));
    row->addWidget(separator);

    m_grid = addSwitch(QStringLiteral("square.grid.3x3"), localized("Grid"),
                       [this] { m_defaults.toggle(gridKey()); });
    m_snapping = addSwitch(QStringLiteral("dot.squareshape.split.2x2"),
                           localized("Snapping (hold Ctrl while dragging to turn it off)"),
                           [this] { m_defaults.toggle(snappingKey()); });
    m_guides = addSwitch(QStringLiteral("ruler"), localized("Smart guides"),
                         [this] { m_workspace.setShowGuides(!m_workspace.showGuides()); });
    row->addWidget(m_grid);
    row->addWidget(m_snapping);
    row->addWidget(m_guides);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.12f));
    shadow->setBlurRadius(16); // Qt's blur radius spans both sides of the edge: twice the shadow's radius
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);

    // Measured once the row holds its parts, because a layout leaves hidden widgets out of its
    // size hint. The whole form comes last, so the bar starts with everything in it.
    setCompact(true);
    m_compactWidth = sizeHint().width();
    setCompact(false);
    m_wholeWidth = sizeHint().width();

    connect(&workspace, &WorkspaceState::toolChanged, this, &EditorToolbar::refresh);
    connect(&workspace, &WorkspaceState::showGuidesChanged, this, &EditorToolbar::refresh);
    connect(&defaults, &platform::UserDefaults::changed, this, &EditorToolbar::refresh);
    refresh();
}

QString EditorToolbar::toolTip(CanvasTool tool) {
    if (tool == CanvasTool::image)
        return title(tool);
    // A title "Text" with the key t reads "Text (T)". Both go in through one arg call, so a %2
    // inside a title is not taken for a placeholder.
    return localized("%1 (%2)").arg(title(tool), QString(shortcut(tool)).toUpper());
}

// Only makes and connects the button; the caller adds it to the row.
SymbolButton* EditorToolbar::addSwitch(const QString& symbol, const QString& help,
                                       std::function<void()> toggle) {
    auto* button = new SymbolButton(symbol, kButtonSize, DS::ColorToken::secondaryText, this);
    button->setToolTip(help);
    button->setAccessibleName(help);
    connect(button, &QAbstractButton::clicked, this, [toggle = std::move(toggle)] { toggle(); });
    return button;
}

// The tool buttons stay in both forms. The bar is not resized here, so the caller must set its
// geometry afterwards.
void EditorToolbar::setCompact(bool compact) {
    m_compact = compact;
    for (QWidget* part : {m_separator, static_cast<QWidget*>(m_grid), static_cast<QWidget*>(m_snapping),
                          static_cast<QWidget*>(m_guides)})
        part->setVisible(!compact);
}

void EditorToolbar::refresh() {
    for (auto it = m_tools.cbegin(); it != m_tools.cend(); ++it)
        (*it)->setHighlighted(it.key() != CanvasTool::image && it.key() == m_workspace.tool());
    setAccessibleState(m_grid, m_defaults.boolValue(gridKey()));
    setAccessibleState(m_snapping, m_defaults.boolValue(snappingKey()));
    setAccessibleState(m_guides, m_workspace.showGuides());
}

void EditorToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide is centred on its path, so the half-pixel inset keeps the whole outline inside
    // the widget. A bar 34 high gives a frame of 33 and end radii of 16.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.fillPath(capsule, DS::Palette::raised());
    painter.strokePath(capsule, QPen(DS::Palette::hairline(), 1));
    // The separator only reserves room in the row and its line is drawn here, so the compact form
    // must skip it.
    if (m_separator->isVisible()) {
        const QRect area = m_separator->geometry();
        painter.fillRect(QRect(area.center().x(), area.top(), 1, area.height()), DS::Palette::border());
    }
}

} // namespace vantle
