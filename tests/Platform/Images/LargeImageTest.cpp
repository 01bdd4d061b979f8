#include "Platform/Images/LargeImage.h"

#include <gtest/gtest.h>

namespace vantle::platform::images {
namespace {

// Small and large buffers, odd widths and packed formats: each behaves as QImage's own.
TEST(LargeImage, BehavesAsQImagesOwnAllocation) {
    const std::tuple<QSize, QImage::Format> cases[] = {
        {QSize(64, 32), QImage::Format_ARGB32_Premultiplied},
        {QSize(3001, 1000), QImage::Format_ARGB32_Premultiplied},
        {QSize(3001, 1999), QImage::Format_RGB888},
        {QSize(10001, 8000), QImage::Format_Mono},
        {QSize(0, 10), QImage::Format_ARGB32},
    };
    for (const auto& [size, format] : cases) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " format " << format);
        const QImage own(size, format);
        QImage image = largeImage(size, format);
        EXPECT_EQ(image.isNull(), own.isNull());
        if (own.isNull())
            continue;
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), format);
        EXPECT_EQ(image.bytesPerLine(), own.bytesPerLine());

        // Writable, and a copy detaches from it as from any image.
        image.fill(0u);
        const QImage copy = image;
        image.setPixel(0, 0, format == QImage::Format_Mono ? 1u : 0xff0000ffu);
        // A mono image without a colour table has no colours to compare, only indices.
        const auto at = [&](const QImage& from, int x, int y) {
            return format == QImage::Format_Mono ? uint(from.pixelIndex(x, y)) : from.pixel(x, y);
        };
        EXPECT_NE(at(copy, 0, 0), at(image, 0, 0));
        EXPECT_EQ(at(copy, size.width() - 1, size.height() - 1),
                  at(image, size.width() - 1, size.height() - 1));
    }
}

} // namespace
} // namespace vantle::platform::images
