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
        {QSize(5001, 3000), QImage::Format_Mono},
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
        EXPECT_NE(copy.pixel(0, 0), image.pixel(0, 0));
        EXPECT_EQ(copy.pixel(size.width() - 1, size.height() - 1), image.pixel(size.width() - 1, size.height() - 1));
    }
}

} // namespace
} // namespace vantle::platform::images
