#include "Features/Shell/PagePlaceholder.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/SymbolView.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

PagePlaceholder::PagePlaceholder(SidebarItem item, QWidget* parent) : QWidget(parent), m_item(item) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(new SymbolView(symbol(item), 28, DS::ColorToken::tertiaryText, this), 0,
                      Qt::AlignHCenter);
    auto* heading = new DSLabel(title(item), DS::FontToken::title, DS::ColorToken::secondaryText, this);
    heading->setObjectName(QStringLiteral("title"));
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void PagePlaceholder::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), DS::Palette::surface());
}

} // namespace vantle
