#pragma once

#include <QWidget>

namespace vantle {

// A line 1 point high in the hairline colour, as wide as its layout makes it: the rule between
// the parts of a card.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantle
