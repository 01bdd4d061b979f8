#include "Platform/Images/JPEG2000Decoder.h"

#include "Platform/Images/PictureMessages.h"
#include "SamplePictures.h"

#include <QTemporaryFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vantle::platform::images {
namespace {

using samples::JPEG2000Form;

// Every channel varies on its own, so a swapped or dropped component shows.
QImage gradientImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 5, y * 6, 255 - (x + y) * 3, 90 + x * 4));
    return image;
}

// What a picture of `channels` components made from `source` holds.
QImage expectedPicture(const QImage& source, int channels) {
    QImage expected = source.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QColor colour = expected.pixelColor(x, y);
            const int alpha = channels % 2 == 0 ? colour.alpha() : 255;
            expected.setPixelColor(x, y,
                                   channels < 3 ? QColor(colour.red(), colour.red(), colour.red(), alpha)
                                                : QColor(colour.red(), colour.green(), colour.blue(), alpha));
        }
    }
    return expected;
}

TEST(JPEG2000Decoder, DecodesEveryPixelOfEachLayoutAndForm) {
    const QImage source = gradientImage(40, 36);
    const struct {
        int channels;
        JPEG2000Form form;
    } cases[] = {{1, JPEG2000Form::JP2}, {2, JPEG2000Form::JP2},        {3, JPEG2000Form::JP2},
                 {4, JPEG2000Form::JP2}, {3, JPEG2000Form::Codestream}, {4, JPEG2000Form::Codestream}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, form " << int(c.form));
        const QByteArray bytes = samples::jpeg2000(source, c.channels, c.form);
        ASSERT_FALSE(bytes.isEmpty());
        const DecodedImage decoded = JPEG2000Decoder::decode(bytes);
        ASSERT_TRUE(decoded.succeeded()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.image.convertToFormat(QImage::Format_RGBA8888),
                  expectedPicture(source, c.channels));
    }
}

// The codestream's SIZ marker rewritten: reference grid and tile size, offsets left at zero.
QByteArray claimingSize(QByteArray codestream, quint32 width, quint32 height, quint32 tileWidth,
                        quint32 tileHeight) {
    qToBigEndian(width, codestream.data() + 8);
    qToBigEndian(height, codestream.data() + 12);
    qToBigEndian(tileWidth, codestream.data() + 24);
    qToBigEndian(tileHeight, codestream.data() + 28);
    return codestream;
}

TEST(JPEG2000Decoder, RefusesHeadersBeyondTheLimitsBeforeDecoding) {
    const QByteArray codestream = samples::jpeg2000(gradientImage(32, 32), 3, JPEG2000Form::Codestream);
    const struct {
        const char* label;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"too many pixels", claimingSize(codestream, 40000, 40000, 40000, 40000),
         pictureTooLargeMessage(40000, 40000)},
        // Within the pixel cap, but OpenJPEG's 32-bit samples of three planes would take 1.2 GB.
        {"too many samples", claimingSize(codestream, 10000, 10000, 10000, 10000),
         pictureTooLargeMessage(10000, 10000)},
        {"too many tiles", claimingSize(codestream, 30000, 30000, 16, 16), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DecodedImage decoded = JPEG2000Decoder::decode(c.bytes);
        EXPECT_TRUE(decoded.image.isNull());
        EXPECT_FALSE(decoded.error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(decoded.error, c.error);
        }
    }
}

// Runs `work` with the process's standard error going to a temporary file; returns what it wrote.
template <typename Work> QByteArray standardErrorOf(Work work) {
    QTemporaryFile capture;
    if (!capture.open())
        return "(no temporary file)";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    capture.seek(0);
    return capture.readAll();
}

TEST(JPEG2000Decoder, RefusesEveryTruncationQuietly) {
    for (const JPEG2000Form form : {JPEG2000Form::JP2, JPEG2000Form::Codestream}) {
        SCOPED_TRACE(int(form));
        const QByteArray whole = samples::jpeg2000(gradientImage(24, 20), 4, form);
        const QImage complete = JPEG2000Decoder::decode(whole).image;
        ASSERT_FALSE(complete.isNull());
        const QByteArray noise = standardErrorOf([&] {
            for (qsizetype length = 0; length < whole.size(); ++length) {
                const DecodedImage decoded = JPEG2000Decoder::decode(whole.left(length));
                // Only the end-of-codestream marker may go missing without losing a pixel.
                if (decoded.succeeded()) {
                    EXPECT_EQ(decoded.image, complete) << "cut at " << length;
                } else {
                    EXPECT_TRUE(decoded.image.isNull() && !decoded.error.isEmpty()) << "cut at " << length;
                }
            }
        });
        EXPECT_TRUE(noise.isEmpty()) << noise.toStdString();
    }
}

} // namespace
} // namespace vantle::platform::images
