#pragma once

#include <QImage>
#include <QSize>

namespace vantle::platform::images {

// A new, uninitialised image of `size` and `format`, as QImage(size, format) makes it, except that
// a buffer of several megabytes is aligned to and advised for the kernel's huge pages. Where the
// kernel gives huge pages only on request (transparent huge pages in "madvise" mode), touching a
// fresh 100 MB canvas bitmap for the first time otherwise costs one page fault per 4 KiB — here
// some 300 ms against 8 ms. Null when the memory cannot be had.
QImage largeImage(QSize size, QImage::Format format);

} // namespace vantle::platform::images
