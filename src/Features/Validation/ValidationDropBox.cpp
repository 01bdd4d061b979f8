#include "Features/Validation/ValidationDropBox.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/SymbolView.h"
#include "Platform/Localization.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>

namespace vantle {

namespace {
constexpr qreal kRadius = 12;
}

ValidationDropBox::ValidationDropBox(QWidget* parent)
    : QWidget(parent), m_name(new DSLabel({}, DS::FontToken::bodyMedium, DS::ColorToken::primaryText)),
      m_folder(new DSLabel({}, DS::FontToken::caption, DS::ColorToken::secondaryText)),
      m_validate(primaryButton(localized("Validate"))) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    row->addWidget(new SymbolView(QStringLiteral("externaldrive"), 22, DS::ColorToken::secondaryText), 0,
                   Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name->setMiddleElision(1);
    m_folder->setMiddleElision(1);
    texts->addWidget(m_name);
    texts->addWidget(m_folder);
    row->addLayout(texts, 1);
    row->addWidget(m_validate, 0, Qt::AlignVCenter);
    setFile(std::nullopt);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void ValidationDropBox::setFile(const std::optional<QString>& dmgPath) {
    if (dmgPath) {
        const QFileInfo file(*dmgPath);
        m_name->setFullText(file.fileName());
        m_folder->setFullText(file.path());
    } else {
        m_name->setFullText(localized("No disk image selected"));
        m_folder->setFullText(localized("Drop a .dmg here, or choose one."));
    }
}

QString ValidationDropBox::fileName() const {
    return m_name->fullText();
}

QString ValidationDropBox::folder() const {
    return m_folder->fullText();
}

void ValidationDropBox::setTargeted(bool targeted) {
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    update();
}

void ValidationDropBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor fill = DS::Palette::accent();
    fill.setAlphaF(0.08f);
    DS::fillRounded(painter, rect(), kRadius, m_targeted ? fill : DS::Palette::raised());
    DS::strokeInside(painter, rect(), kRadius, m_targeted ? DS::Palette::accent() : DS::Palette::hairline(),
                     1);
}

} // namespace vantle
