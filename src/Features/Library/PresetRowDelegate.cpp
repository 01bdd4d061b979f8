#include "Features/Library/PresetRowDelegate.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QAbstractItemView>
#include <QPainter>

namespace vantle {

void PresetRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state.testFlag(QStyle::State_Selected)) {
        // A tint, not the solid highlight: the row's texts keep their own colours on it.
        QColor tint = DS::Palette::accent();
        tint.setAlphaF(option.state.testFlag(QStyle::State_Active) ? 0.18 : 0.10);
        DS::fillRounded(*painter, QRectF(option.rect).adjusted(2, 1, -2, -1), 6, tint);
    } else if (index.row() > 0) {
        painter->setPen(DS::Palette::hairline());
        painter->drawLine(option.rect.left() + 12, option.rect.top(), option.rect.right() - 12,
                          option.rect.top());
    }
    painter->restore();
}

QSize PresetRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // As wide as the list, never wider: a long name is shortened in its row, not scrolled to.
    if (const QWidget* row = view ? view->indexWidget(index) : nullptr)
        return {0, row->sizeHint().height()};
    return QStyledItemDelegate::sizeHint(option, index);
}

} // namespace vantle
