#pragma once

#include <QAbstractButton>

namespace vantle {

// A text in the accent colour that reads as a web link and opens one when clicked (the owner
// connects `clicked`); underlined while the pointer is over it.
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantle
