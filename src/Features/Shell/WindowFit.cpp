#include "Features/Shell/WindowFit.h"

namespace vantle::WindowFit {

Placement initial(QSize preferred, QRect available) {
    if (available.isEmpty())
        return {preferred, false};
    const QSize room = available.size() - QSize(0, kTitleBarAllowance);
    if (preferred.width() <= room.width() && preferred.height() <= room.height())
        return {preferred, false};
    return {preferred.boundedTo(room.expandedTo(QSize(1, 1))), true};
}

} // namespace vantle::WindowFit
