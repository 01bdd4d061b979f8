#pragma once

#include "DesignSystem/ColorToken.h"

#include <QWidget>

namespace vantle {

// A line 1 point thick, in the hairline colour unless told otherwise. A horizontal one is as wide
// as its layout makes it: the rule between the parts of a card or a window; a vertical one as
// high, or as high as it is set: the separator between the items of a bar.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal,
                     DS::ColorToken color = DS::ColorToken::hairline, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DS::ColorToken m_color;
};

} // namespace vantle
