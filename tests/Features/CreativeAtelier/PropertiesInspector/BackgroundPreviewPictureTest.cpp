/*
 * Feeds picture bytes to a BackgroundPreviewPicture and checks which image it ends up holding, how
 * often it decodes and on which thread. A request hands the bytes to a thread pool, and the result
 * comes back through the event loop, so the tests wait in settles() before they read a fresh
 * image. The parameterized cases run the built-in decoder; the two tests after them pass in a
 * decode function of their own, to count calls and note the thread, or to hold one decode back.
 */
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPreviewPicture.h"

#include "SamplePictures.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using namespace platform::images::samples;

// Runs the event loop while it waits, for at most ten seconds, so that a result sent from a worker
// can be delivered to this thread. False means the time ran out.
bool settles(const BackgroundPreviewPicture& picture) {
    return QTest::qWaitFor([&] { return !picture.isDecoding(); }, 10000);
}

struct PreviewCase {
    const char* name;
    // Null stands for bytes that are missing and is passed on as such; an empty array means the
    // sample could not be encoded and skips the case. Being a function, it makes the sample when
    // the case runs, not when the cases are registered.
    std::function<std::optional<QByteArray>()> bytes;
    QSize size; // empty: no picture
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const PreviewCase& c, std::ostream* os) {
    *os << c.name;
}

class BackgroundPreviewPictureCases : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(BackgroundPreviewPictureCases, DecodesWhatTheRenderersDecodeNoLargerThanThePreviewNeeds) {
    const std::optional<QByteArray> bytes = GetParam().bytes();
    if (bytes && bytes->isEmpty())
        GTEST_SKIP() << "no HEVC encoder to make a sample";
    QThreadPool workers;
    BackgroundPreviewPicture picture(workers);
    picture.request(QStringLiteral("PIC"), bytes);
    ASSERT_TRUE(settles(picture));
    if (GetParam().size.isEmpty()) {
        EXPECT_TRUE(picture.image().isNull());
    } else {
        EXPECT_EQ(picture.image().size(), GetParam().size);
        // Red on the left, blue on the right: the picture itself, not a placeholder.
        EXPECT_GT(picture.image().pixelColor(0, 0).red(), 200);
        EXPECT_GT(picture.image().pixelColor(picture.image().width() - 1, 0).blue(), 200);
    }
}

// Small pictures keep their own size. The 2880 × 360 one is 8:1, so a height of 90, a quarter of
// 360, goes with a longest side of 720.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BackgroundPreviewPictureCases,
    ::testing::Values(PreviewCase{"png", [] { return png(twoColourImage(40, 20)); }, QSize(40, 20)},
                      PreviewCase{"heic", [] { return heic(twoColourImage(64, 32)); }, QSize(64, 32)},
                      PreviewCase{"largerThanThePreview", [] { return png(twoColourImage(2880, 360)); },
                                  QSize(BackgroundPreviewPicture::kLargestSide, 90)},
                      PreviewCase{"notAPicture", [] { return QByteArray("not a picture"); }, QSize()},
                      PreviewCase{"missingBytes", [] { return std::nullopt; }, QSize()}),
    [](const auto& info) { return std::string(info.param.name); });

// The inspector asks on every change of the project: a picture is decoded once, also one that
// does not decode, and never on the GUI thread.
TEST(BackgroundPreviewPicture, DecodesEachPictureOnceAndOffTheGUIThread) {
    std::atomic<int> decodes = 0;
    std::atomic<bool> onGUIThread = false;
    QThread* gui = QThread::currentThread();
    // Declared after the two atomics: the pool's destructor waits for running tasks, and the
    // decode function writes to both.
    QThreadPool workers;
    BackgroundPreviewPicture picture(workers, [&](const QByteArray& bytes) {
        ++decodes;
        if (QThread::currentThread() == gui)
            onGUIThread = true;
        return BackgroundPreviewPicture::previewOf(bytes);
    });
    QSignalSpy changed(&picture, &BackgroundPreviewPicture::imageChanged);

    const QByteArray broken("not a picture");
    picture.request(QStringLiteral("A"), broken);
    ASSERT_TRUE(settles(picture));
    EXPECT_TRUE(picture.image().isNull());
    changed.clear();
    // The same picture again: the project's own copy, and the same bytes read anew.
    picture.request(QStringLiteral("A"), broken);
    // This constructor copies the characters to new memory, so the picture must be recognised by
    // its content, not by a shared buffer.
    picture.request(QStringLiteral("A"), QByteArray(broken.constData(), broken.size()));
    EXPECT_FALSE(picture.isDecoding());
    QCoreApplication::processEvents();
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(changed.count(), 0);

    const QByteArray good = png(twoColourImage(8, 4));
    picture.request(QStringLiteral("B"), good);
    ASSERT_TRUE(settles(picture));
    EXPECT_EQ(picture.image().size(), QSize(8, 4));
    // No wait here: the image must still be there right after the repeated request.
    picture.request(QStringLiteral("B"), good);
    EXPECT_EQ(picture.image().size(), QSize(8, 4));

    // Other bytes under the same id, and none at all, are other pictures.
    picture.request(QStringLiteral("B"), broken);
    ASSERT_TRUE(settles(picture));
    EXPECT_TRUE(picture.image().isNull());
    picture.request(QStringLiteral("B"), std::nullopt);
    EXPECT_FALSE(picture.isDecoding());
    // Broken under A, good under B and broken under B make three; the repeats and the missing
    // bytes add none.
    EXPECT_EQ(decodes, 3);
    EXPECT_FALSE(onGUIThread);
}

TEST(BackgroundPreviewPicture, OnlyTheNewestPictureIsKept) {
    QSemaphore slowMayEnd;
    QThreadPool workers;
    // The slow decode blocks its thread until the semaphore is released, so the fast one needs a
    // second thread to finish first.
    workers.setMaxThreadCount(2);
    BackgroundPreviewPicture picture(workers, [&](const QByteArray& bytes) {
        if (bytes == "slow")
            slowMayEnd.acquire();
        // The size tells the decodes apart: 1 × 1 is the older request, 2 × 2 the newer.
        QImage image(bytes == "slow" ? QSize(1, 1) : QSize(2, 2), QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    });
    picture.request(QStringLiteral("OLD"), QByteArray("slow"));
    picture.request(QStringLiteral("NEW"), QByteArray("fast"));
    // This settles while the older decode is still blocked, so isDecoding() speaks of the newest
    // request.
    ASSERT_TRUE(settles(picture));
    EXPECT_EQ(picture.image().size(), QSize(2, 2));

    slowMayEnd.release();
    workers.waitForDone();
    QCoreApplication::processEvents(); // the older decode lands, and must be dropped
    EXPECT_EQ(picture.image().size(), QSize(2, 2));
    EXPECT_FALSE(picture.isDecoding());
}

} // namespace
} // namespace vantle
