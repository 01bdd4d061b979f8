#include "DesignSystem/DisclosureButton.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/SymbolView.h"
#include "Platform/Localization.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>

namespace vantle {

namespace {

// A disclosure as assistive technology knows one: a button whose state says whether what it
// shows is expanded or collapsed. Qt would present the checkable button as a check box that is
// checked, which tells a screen reader's user nothing of a section opening.
class DisclosureAccessible : public QAccessibleWidget {
public:
    explicit DisclosureAccessible(DisclosureButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const auto* button = static_cast<const DisclosureButton*>(widget());
        state.expandable = true;
        state.expanded = button->isOpen();
        state.collapsed = !button->isOpen();
        state.pressed = button->isDown();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == pressAction())
            static_cast<DisclosureButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* disclosureAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("vantle::DisclosureButton") && object && object->isWidgetType())
        return new DisclosureAccessible(static_cast<DisclosureButton*>(object));
    return nullptr;
}

} // namespace

DisclosureButton::DisclosureButton(const QString& title, DS::FontToken font, QWidget* parent)
    : QAbstractButton(parent),
      m_chevron(new SymbolView(QStringLiteral("chevron.right"), 9, DS::ColorToken::secondaryText)),
      m_title(new DSLabel(title, font, DS::ColorToken::secondaryText)) {
    static const bool installed = [] {
        QAccessible::installFactory(disclosureAccessible);
        return true;
    }();
    Q_UNUSED(installed);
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

void DisclosureButton::turnChevron(qreal openness) {
    m_chevron->setRotation(90 * openness);
}

void DisclosureButton::showState(bool open) {
    m_chevron->setRotation(open ? 90 : 0);
    setAccessibleDescription(open ? localized("Expanded") : localized("Collapsed"));
    // A screen reader keeps what it read of the state until it is told it changed.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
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
