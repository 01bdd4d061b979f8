#pragma once

#include <QRect>
#include <QString>
#include <functional>

namespace vantle {

// A button drawn as part of a row (a delegate paints it; it is no widget): what a screen reader
// calls it, where it is in the view's viewport, and what pressing it does.
struct RowButton {
    QString name;
    QRect area;
    std::function<void()> press;
};

} // namespace vantle
