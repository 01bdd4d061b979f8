#pragma once

#include "DesignSystem/DSButton.h"

#include <QString>
#include <QWidget>

namespace vantle::test {

// The first of our buttons inside `within` that shows `label`, or null.
inline DSButton* buttonLabelled(QWidget* within, const QString& label) {
    for (DSButton* button : within->findChildren<DSButton*>()) {
        if (button->label() == label)
            return button;
    }
    return nullptr;
}

} // namespace vantle::test
