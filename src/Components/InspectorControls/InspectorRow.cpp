/*
 * Lays out one row from left to right: the symbol if there is one, the label with the spare width,
 * then the control against the right edge.
 */
#include "Components/InspectorControls/InspectorRow.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/SymbolView.h"

#include <QHBoxLayout>

namespace vantle {

InspectorRow::InspectorRow(const QString& label, const std::optional<QString>& symbol, QWidget* control,
                           QWidget* parent)
    : QWidget(parent), m_label(new DSLabel(label, DS::FontToken::callout, DS::ColorToken::primaryText)),
      m_control(control) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    if (symbol) {
        auto* view = new SymbolView(*symbol, 11, DS::ColorToken::secondaryText);
        view->setFrameWidth(16);
        row->addWidget(view);
    }
    m_label->setMiddleElision(1);
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_label, 1);
    row->addSpacing(8);
    // With an alignment set, the layout gives the control its size hint instead of stretching it;
    // a null control is simply left out.
    if (control)
        row->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    setMinimumHeight(28);
}

} // namespace vantle
