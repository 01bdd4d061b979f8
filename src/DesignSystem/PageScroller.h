#pragma once

#include <QScrollArea>
#include <QString>

namespace vantle {

// The scroller a page's (or a sheet's) content sits in: frameless, resizing the content to its
// width, and named after the page, since it takes the keyboard focus and a screen reader names
// that stop.
QScrollArea* pageScroller(const QString& name, QWidget* content);

} // namespace vantle
