/*
 * Paints the rows of the layer list and maps mouse and tooltip positions to the parts of a
 * decoration row. Painting, hit testing and the rename field's placement share the same rectangle
 * functions, so a change to one of them moves what is seen and what is clicked together. Clicks go
 * to LayerRowActions with the layer's id, and the workspace's renaming id decides whether a row's
 * name is painted or left to the open field. The delegate keeps no state per row: everything is
 * read from the index or the workspace on each call.
 */
#include "Features/CreativeAtelier/Layers/LayerRowDelegate.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Symbols.h"
#include "DesignSystem/Typo.h"
#include "Features/CreativeAtelier/Layers/LayerListModel.h"
#include "Features/CreativeAtelier/Layers/LayerNameField.h"
#include "Features/CreativeAtelier/Layers/LayerRowActions.h"
#include "Features/Editing/WorkspaceState.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace vantle {

namespace {

constexpr int kPadding = 8;
constexpr int kSpacing = 8;
constexpr int kSymbolWidth = 16;
constexpr int kButtonSize = 16;
constexpr int kRowHeight = 26;
constexpr int kHeaderHeight = 26;

using RowKind = LayerListModel::RowKind;

// An index without this role reads as 0, the kind with that value.
RowKind kindOf(const QModelIndex& index) {
    return static_cast<RowKind>(index.data(LayerListModel::kindRole).toInt());
}

// The project's layer of a decoration row; none for other rows.
const DesignLayer* layerOf(const QModelIndex& index) {
    // Gives null when the index has no model or belongs to one of another type, so callers test
    // the pointer before they use it.
    const auto* model = qobject_cast<const LayerListModel*>(index.model());
    return model ? model->layerAt(index.row()) : nullptr;
}

QRect symbolRect(const QRect& row) {
    // In a 26 pixel row starting at 0 the integer center is 12, so the symbol covers 5 to 20 with
    // 5 pixels free above and below. The added 1 makes up for center() rounding down.
    return QRect(row.left() + kPadding, row.center().y() - kSymbolWidth / 2 + 1, kSymbolWidth, kSymbolWidth);
}

void drawText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
              const QColor& color, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    painter.setFont(font);
    painter.setPen(color);
    // The text is measured with the painter's device, so the cut falls where the drawn text would
    // really exceed the rectangle.
    painter.drawText(rect, alignment,
                     QFontMetrics(font, painter.device()).elidedText(text, Qt::ElideRight, rect.width()));
}

} // namespace

LayerRowDelegate::LayerRowDelegate(ProjectEditor& editor, WorkspaceState& workspace, QObject* parent)
    : QStyledItemDelegate(parent), m_editor(editor), m_workspace(workspace) {}

QRect LayerRowDelegate::buttonRect(const QRect& row, Part button) {
    // QRect::right() is the last pixel inside, hence the added 1. In a row from 0 to 239 the
    // visibility button covers 216 to 231, which leaves 8 pixels at the edge.
    const QRect visibility(row.right() - kPadding - kButtonSize + 1, row.center().y() - kButtonSize / 2 + 1,
                           kButtonSize, kButtonSize);
    if (button == Part::visibilityButton)
        return visibility;
    // Moved left by one button and one gap: 192 to 207 in the same 240 pixel row.
    if (button == Part::lockButton)
        return visibility.translated(-kButtonSize - kSpacing, 0);
    // The other parts get an empty rectangle, which contains no point.
    return {};
}

QRect LayerRowDelegate::nameRect(const QRect& row) {
    // In a 240 pixel row the symbol ends at 23, so the name starts at 32.
    const int left = symbolRect(row).right() + 1 + kSpacing;
    // At least 4 points of space before the lock button.
    const int right = buttonRect(row, Part::lockButton).left() - 4;
    // With a left of 32 and a right of 188 the name is 156 wide and ends at 187. In a very narrow
    // row the width stops at 0, so the name can no longer be hit.
    return QRect(left, row.top() + 2, std::max(0, right - left), row.height() - 4);
}

LayerRowDelegate::Part LayerRowDelegate::partAt(const QRect& row, const QPoint& point) {
    // The hit area is larger than the drawn button: 190 to 209 for the lock and 214 to 233 for
    // visibility in a 240 pixel row. The two do not overlap, and the name ends before the first,
    // so the order of the tests does not decide the result.
    if (buttonRect(row, Part::lockButton).adjusted(-2, -4, 2, 4).contains(point))
        return Part::lockButton;
    if (buttonRect(row, Part::visibilityButton).adjusted(-2, -4, 2, 4).contains(point))
        return Part::visibilityButton;
    if (nameRect(row).contains(point))
        return Part::name;
    return Part::none;
}

QSize LayerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Rows take the list's width; only the hint's height depends on it, as its text wraps.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Without a view there is no width to wrap to, so 240 stands in for it.
    const int listWidth = view ? view->viewport()->width() : 240;
    switch (kindOf(index)) {
    case RowKind::sectionHeader:
    case RowKind::decorationsHeader:
        return QSize(0, kHeaderHeight);
    case RowKind::hint: {
        // At least 80 pixels, so a very narrow list does not wrap the hint into a tall column. A
        // 240 pixel viewport gives 224, the same width paint() leaves for the text.
        const int width = std::max(80, listWidth - 2 * kPadding);
        const QRect bounds =
            QFontMetrics(DS::Typo::caption())
                .boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, index.data().toString());
        // The 8 pixels are the 4 above and 4 below that paint() takes off the row before it draws
        // the hint; change both together.
        return QSize(0, bounds.height() + 8);
    }
    default:
        return QSize(0, kRowHeight);
    }
}

void LayerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QPainter& p = *painter;
    // The view uses one painter for its rows, so the font, pen and render hint set here must not
    // leak into the next row.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const RowKind kind = kindOf(index);
    const QString text = index.data().toString();
    // Drawn before the content, so the translucent highlight lies beneath the symbols and text.
    if (option.state & QStyle::State_Selected) {
        QColor highlight = DS::Palette::accent();
        highlight.setAlphaF(0.22);
        DS::fillRounded(p, QRectF(row).adjusted(4, 1, -4, -1), 5, highlight);
    }
    switch (kind) {
    case RowKind::decorationsHeader:
        // The panel places its title and the "Add a decoration" menu over this row.
        break;
    case RowKind::sectionHeader:
        drawText(p, row.adjusted(kPadding, 4, -kPadding, 0), text, DS::Typo::sectionLabel(),
                 DS::Palette::secondaryText());
        break;
    case RowKind::hint:
        p.setFont(DS::Typo::caption());
        p.setPen(DS::Palette::tertiaryText());
        p.drawText(row.adjusted(kPadding, 4, -kPadding, -4),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    case RowKind::finderItem: {
        Symbols::paint(p, symbolRect(row), index.data(LayerListModel::symbolRole).toString(),
                       DS::Palette::secondaryText());
        // The lock marker keeps its place on every fixed row, shown only on the Finder items.
        const QRect marker(row.right() - kPadding - 9 + 1, row.center().y() - 4, 9, 9);
        if (index.data(LayerListModel::lockMarkerRole).toBool())
            Symbols::paint(p, marker, QStringLiteral("lock.fill"), DS::Palette::tertiaryText());
        const QFont caption = DS::Typo::caption();
        const QString detail = index.data(LayerListModel::detailRole).toString();
        // The title starts where a decoration row's name does, so both kinds of row line up.
        const int titleLeft = symbolRect(row).right() + 1 + kSpacing;
        const int detailRight = marker.left() - kSpacing;
        // Measured on the painter's device, which eliding below uses too; the title is never
        // shortened in favour of the detail.
        p.setFont(DS::Typo::body());
        // Rounded up and given one more pixel, so that a fractional width cannot make drawText
        // shorten a title that fits: 60.2 becomes 62.
        const int titleWidth =
            static_cast<int>(std::ceil(QFontMetricsF(p.font(), p.device()).horizontalAdvance(text))) + 1;
        // In a 240 pixel row the marker starts at 223 and detailRight is 215, so the title gets at
        // most 183 pixels. A title of 62 covers 32 to 93.
        const QRect titleRect(titleLeft, row.top(), std::min(titleWidth, detailRight - titleLeft),
                              row.height());
        drawText(p, titleRect, text, DS::Typo::body(), DS::Palette::primaryText());
        // After a title ending at 93 the detail starts at 102 and is 114 wide, ending at 215. It
        // gets only what the title leaves over.
        const QRect detailRect(titleRect.right() + 1 + kSpacing, row.top(),
                               detailRight - titleRect.right() - kSpacing, row.height());
        drawText(p, detailRect, detail, caption, DS::Palette::tertiaryText(),
                 Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    case RowKind::layer: {
        const bool hidden = index.data(LayerListModel::hiddenRole).toBool();
        const bool locked = index.data(LayerListModel::lockedRole).toBool();
        const bool unnamed = index.data(LayerListModel::unnamedRole).toBool();
        Symbols::paint(p, symbolRect(row), index.data(LayerListModel::symbolRole).toString(),
                       DS::Palette::secondaryText());
        // While this row is being renamed its name is left out, as the field lies over the same
        // rectangle.
        if (!m_workspace.renamingLayer() ||
            *m_workspace.renamingLayer() != index.data(LayerListModel::layerIDRole).toUuid()) {
            drawText(p, nameRect(row), text, DS::Typo::body(),
                     hidden || unnamed ? DS::Palette::tertiaryText() : DS::Palette::primaryText());
        }
        // The symbol is inset by 2 on each side, 12 pixels within the 16 pixel button. An active
        // flag gets the stronger color, so a locked or hidden layer stands out.
        const auto button = [&](Part part, const QString& symbol, bool active) {
            const QRect rect = buttonRect(row, part);
            Symbols::paint(p, QRectF(rect).adjusted(2, 2, -2, -2), symbol,
                           active ? DS::Palette::primaryText() : DS::Palette::tertiaryText());
        };
        // The symbols come from the layer itself and the colors from the model's roles. When no
        // layer is found, no buttons are drawn.
        if (const DesignLayer* layer = layerOf(index)) {
            button(Part::lockButton, LayerRowActions::lockSymbol(*layer), locked);
            button(Part::visibilityButton, LayerRowActions::visibilitySymbol(*layer), hidden);
        }
        break;
    }
    }
    // The list's current row while the list has the keyboard focus: where the arrow keys act.
    if (option.state & QStyle::State_HasFocus)
        DS::strokeFocusRing(p, QRectF(row).adjusted(4, 1, -4, -1), 5);
    p.restore();
}

QWidget* LayerRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    auto* field = new LayerNameField(parent);
    field->setFont(DS::Typo::body());
    // The id and the built name are copied into the handlers below, since the index may no longer
    // be valid when the field ends.
    const QUuid id = index.data(LayerListModel::layerIDRole).toUuid();
    // The name the row was built with: an unchanged name records nothing.
    const QString built =
        index.data(LayerListModel::unnamedRole).toBool() ? QString() : index.data().toString();
    // The field only reports its text. The commit clears the workspace's renaming id, and the
    // panel closes the editor in answer to that change.
    connect(field, &LayerNameField::committed, this, [this, id, built](const QString& typed) {
        LayerRowActions::commitRename(id, built, typed, m_editor, m_workspace);
    });
    connect(field, &LayerNameField::cancelled, this,
            [this, id] { LayerRowActions::cancelRename(id, m_workspace); });
    return field;
}

void LayerRowDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The view calls this again when the row's data changes while the field is open. The property
    // marks the field as filled, so half-typed text is not overwritten; a new field starts without
    // it.
    auto* field = static_cast<LayerNameField*>(editor);
    // Refilled from the layer each time the field opens; text of an earlier rename is never reused.
    if (!field->property("filled").toBool()) {
        field->setText(index.data(LayerListModel::unnamedRole).toBool() ? QString()
                                                                        : index.data().toString());
        // With everything selected, the first key typed replaces the old name.
        field->selectAll();
        field->setProperty("filled", true);
    }
}

// The rename field takes only the name's rectangle, so the lock and visibility buttons stay
// visible and usable beside it.
void LayerRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    // The view places its index widgets (the decorations header) through here as well.
    editor->setGeometry(kindOf(index) == RowKind::layer ? nameRect(option.rect) : option.rect);
}

bool LayerRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (kindOf(index) != RowKind::layer)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QUuid id = index.data(LayerListModel::layerIDRole).toUuid();
    const auto type = event->type();
    // False hands the event back to the view, which carries on with its own handling. Other event
    // types and other mouse buttons leave the same way.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Part part = partAt(option.rect, mouse->position().toPoint());
    if (part == Part::lockButton || part == Part::visibilityButton) {
        // The buttons act on release and do not select the row.
        if (type == QEvent::MouseButtonRelease) {
            if (part == Part::lockButton)
                LayerRowActions::toggleLocked(id, m_editor);
            else
                LayerRowActions::toggleHidden(id, m_editor);
        }
        return true;
    }
    // Only the double click is consumed. A single press on the name falls through to false, so the
    // view can select the row.
    if (type == QEvent::MouseButtonDblClick && part == Part::name) {
        LayerRowActions::startRename(id, m_workspace);
        return true;
    }
    return false;
}

bool LayerRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Fixed rows and headers have no layer and go straight to the base class.
    if (const DesignLayer* layer = layerOf(index)) {
        // Uses the same hit test as the clicks, so a tooltip appears exactly where a click would
        // act. The text names what the click would do: "Unlock" on a locked layer.
        switch (partAt(option.rect, event->pos())) {
        case Part::lockButton:
            QToolTip::showText(event->globalPos(), LayerRowActions::lockHelp(*layer), view);
            return true;
        case Part::visibilityButton:
            QToolTip::showText(event->globalPos(), LayerRowActions::visibilityHelp(*layer), view);
            return true;
        default:
            break;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace vantle
