#include "Platform/Images/LargeImage.h"

#include <cstdlib>
#include <limits>
#include <sys/mman.h>

namespace vantle::platform::images {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
// Below this the page faults cost little and a 2 MiB alignment would waste more than it saves.
constexpr size_t kSmallestLargeBuffer = size_t(8) << 20;
} // namespace

QImage largeImage(QSize size, QImage::Format format) {
    const int bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || bitsPerPixel <= 0)
        return QImage(size, format);
    // QImage's own scan-line rule: whole 32-bit words.
    const qint64 bytesPerLine = (qint64(size.width()) * bitsPerPixel + 31) / 32 * 4;
    const qint64 bytes = bytesPerLine * size.height();
    if (bytesPerLine > std::numeric_limits<int>::max() || bytes < qint64(kSmallestLargeBuffer))
        return QImage(size, format);
    const size_t rounded = (size_t(bytes) + kHugePage - 1) / kHugePage * kHugePage;
    void* buffer = std::aligned_alloc(kHugePage, rounded);
    if (!buffer)
        return {};
#ifdef MADV_HUGEPAGE
    // Only advice: where the kernel has no huge pages to give, the buffer works the same.
    madvise(buffer, rounded, MADV_HUGEPAGE);
#endif
    return QImage(
        static_cast<uchar*>(buffer), size.width(), size.height(), bytesPerLine, format,
        [](void* data) { std::free(data); }, buffer);
}

} // namespace vantle::platform::images
