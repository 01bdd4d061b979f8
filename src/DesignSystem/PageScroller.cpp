/*
 * Builds a scroll area that takes ownership of the content; it has no parent until the caller
 * places it.
 */
#include "DesignSystem/PageScroller.h"

namespace vantle {

QScrollArea* pageScroller(const QString& name, QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setAccessibleName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

} // namespace vantle
