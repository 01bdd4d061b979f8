#include "DesignSystem/DisclosureButton.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/SymbolView.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>

namespace vantle {

DisclosureButton::DisclosureButton(const QString& title, DS::FontToken font, QWidget* parent)
    : QAbstractButton(parent),
      m_chevron(new SymbolView(QStringLiteral("chevron.right"), 9, DS::ColorToken::secondaryText)),
      m_title(new DSLabel(title, font, DS::ColorToken::secondaryText)) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setText(mnemonicFree(title));
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 4, 2);
    row->setSpacing(4);
    m_chevron->setFrameWidth(10);
    row->addWidget(m_chevron);
    row->addWidget(m_title);
    row->addStretch(1);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::toggled, this, &DisclosureButton::showState);
    showState(false);
}

void DisclosureButton::setTitle(const QString& title) {
    m_title->setFullText(title);
    setText(mnemonicFree(title));
    setAccessibleName(title);
}

void DisclosureButton::setOpenState(bool open) {
    {
        const QSignalBlocker blocker(this);
        setChecked(open);
    }
    showState(open);
}

void DisclosureButton::showState(bool open) {
    m_chevron->setRotation(open ? 90 : 0);
    setAccessibleDescription(open ? localized("Expanded") : localized("Collapsed"));
}

QSize DisclosureButton::sizeHint() const {
    return layout()->sizeHint();
}

void DisclosureButton::paintEvent(QPaintEvent*) {
    if (!hasFocus())
        return;
    QPainter painter(this);
    DS::strokeFocusRing(painter, rect(), 4);
}

} // namespace vantle
