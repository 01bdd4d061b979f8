#pragma once

#include <QPushButton>

namespace vantle {

// A text link that acts as a button: flat, in the accent colour, with the pointing hand. The
// text is shown as passed ("&" stays "&").
class LinkButton : public QPushButton {
    Q_OBJECT

public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();
};

} // namespace vantle
