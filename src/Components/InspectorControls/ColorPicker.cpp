/*
 * Keeps one colour dialog, built at the first `open` and reused after that, and passes its signals
 * on as the picker's own.
 */
#include "Components/InspectorControls/ColorPicker.h"

#include "Platform/Localization.h"

#include <QColorDialog>

namespace vantle {

DialogColorPicker::~DialogColorPicker() {
    delete m_dialog;
}

void DialogColorPicker::open(const QColor& color, bool supportsOpacity, QWidget* anchor) {
    if (!m_dialog) {
        m_dialog = new QColorDialog(anchor ? anchor->window() : nullptr);
        m_dialog->setWindowTitle(localized("Colors"));
        m_dialog->setOption(QColorDialog::NoButtons);
        m_dialog->setOption(QColorDialog::DontUseNativeDialog);
        connect(m_dialog, &QColorDialog::currentColorChanged, this, &ColorPicker::colorPicked);
        connect(m_dialog, &QDialog::finished, this, &ColorPicker::closed);
    }
    m_dialog->setOption(QColorDialog::ShowAlphaChannel, supportsOpacity);
    {
        // Otherwise setting the starting colour would be reported as if the user had picked it.
        const QSignalBlocker blocker(m_dialog);
        m_dialog->setCurrentColor(color);
    }
    m_dialog->show();
    m_dialog->raise();
}

void DialogColorPicker::close() {
    // `reject` makes the dialog emit `finished`, and so `closed`; merely hiding it would not.
    if (m_dialog && m_dialog->isVisible())
        m_dialog->reject();
}

bool DialogColorPicker::isOpen() const {
    return m_dialog && m_dialog->isVisible();
}

} // namespace vantle
