#pragma once

#include <QWidgetList>

namespace vantle {

// A part of a window that knows the order Tab visits its controls in: a page, a panel, the mode
// tabs. FocusChain asks it instead of following the order its widgets happened to be made in.
class FocusRegion {
public:
    virtual ~FocusRegion() = default;

    // Its controls in visual order, top to bottom and left to right, hidden ones included. An
    // entry that takes no focus itself stands for the controls inside it.
    virtual QWidgetList focusOrder() const = 0;
};

} // namespace vantle
