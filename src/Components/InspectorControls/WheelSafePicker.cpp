#include "Components/InspectorControls/WheelSafePicker.h"

#include "DesignSystem/Typo.h"

#include <QWheelEvent>

namespace vantle {

WheelSafePicker::WheelSafePicker(const QStringList& titles, int selection, int width, const QString& name,
                                 QWidget* parent)
    : QComboBox(parent), m_selection(selection) {
    // QComboBox takes the focus from a wheel turn and then changes with it: a click or Tab only.
    setFocusPolicy(Qt::StrongFocus);
    setFont(DS::Typo::callout());
    setAccessibleName(name);
    addItems(titles);
    setCurrentIndex(selection);
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // `activated` comes from the user only, also when the entry did not change.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index == m_selection)
            return;
        m_selection = index;
        Q_EMIT chosen(index);
    });
}

void WheelSafePicker::setSelection(int index) {
    m_selection = index;
    setCurrentIndex(index);
}

void WheelSafePicker::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore(); // on to the parent: the scroll area scrolls
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace vantle
