#include "DMGEngine/BuildContext.h"
#include "DMGEngine/BuildError.h"
#include "DMGEngine/BuildStep.h"
#include "DMGEngine/ByteCountFormatter.h"
#include "DMGEngine/PreparationSteps.h"
#include "DMGEngine/ProcessError.h"
#include "DMGEngine/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(BuildStep, RawValuesRunFromZeroToTenInOrder) {
    for (int raw = -1; raw <= 11; ++raw) {
        const std::optional<BuildStep> step = buildStepFromRawValue(raw);
        EXPECT_EQ(step.has_value(), raw >= 0 && raw <= 10) << raw;
        if (step) {
            EXPECT_EQ(rawValue(*step), raw);
        }
    }
    EXPECT_EQ(title(BuildStep::prepare), QStringLiteral("Preparing work folder"));
    EXPECT_EQ(title(BuildStep::convert), QStringLiteral("Compressing"));
    EXPECT_EQ(title(BuildStep::finish), QStringLiteral("Finishing"));
}

TEST(BuildError, MessagesNameWhatWentWrong) {
    const ProcessError convertFailed(QStringLiteral("hdiutil"), 1, QStringLiteral("hdiutil: convert failed"));
    const struct {
        BuildError error;
        QString message;
    } cases[] = {
        {BuildError::appMissing(QStringLiteral("Foo.app")),
         QStringLiteral("The app “Foo.app” could not be found. Relink it and try again.")},
        {BuildError::outputExists(QStringLiteral("Foo.dmg")),
         QStringLiteral("“Foo.dmg” already exists in the destination folder.")},
        {BuildError::destinationNotWritable(QStringLiteral("/Volumes/Out")),
         QStringLiteral("Vantle cannot write to “/Volumes/Out”. Choose another folder.")},
        {BuildError::sameNames(), QStringLiteral("The app and the Applications link need different names.")},
        {BuildError::stepFailed(BuildStep::convert, std::make_exception_ptr(convertFailed)),
         QStringLiteral("Compressing failed. ") + convertFailed.message()},
        {BuildError::stepFailed(BuildStep::copyApp,
                                std::make_exception_ptr(std::runtime_error("100% %1 odd"))),
         QStringLiteral("Copying the app failed. 100% %1 odd")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.message(), c.message);
}

TEST(ByteCountFormatter, ShowsFileSizesInDecimalUnits) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "Zero KB"},        {1, "1 byte"},       {999, "999 bytes"},      {1000, "1 KB"},
        {1499, "1 KB"},        {1500, "2 KB"},      {999499, "999 KB"},      {999500, "1 MB"},
        {12345678, "12.3 MB"}, {12000000, "12 MB"}, {1234567890, "1.23 GB"}, {2000000000000, "2 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteCountFormatter::fileStyle(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(PreparationSteps, ImageSizeIsTheStagingSizeWithRoomToSpare) {
    const struct {
        qint64 bytes;
        const char* argument;
    } cases[] = {
        {0, "16m"},
        {10'000'000, "26m"},
        // 100 MiB × 1.15 is 114.99999999999999 in doubles: truncated, not rounded.
        {104'857'600, "130m"},
        {524'288'000, "591m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DMGBuilder::PreparationSteps::imageSizeArgument(c.bytes), QLatin1String(c.argument))
            << c.bytes;
}

TEST(BuildContext, ToolLinesBecomeProgressOrLogLines) {
    const struct {
        const char* line;
        std::optional<BuildEvent> event;
        bool logged;
    } cases[] = {
        {"PERCENT:42.5", BuildEvent::progress(0.425), false},
        {"PERCENT: 100 ", BuildEvent::progress(1.0), false},
        {"PERCENT:250", BuildEvent::progress(1.0), false},
        {"PERCENT:-1", BuildEvent::progress(std::nullopt), false},
        {"PERCENT:abc", BuildEvent::progress(std::nullopt), false},
        {"PERCENT:", BuildEvent::progress(std::nullopt), false},
        {"PERCENT:nan", BuildEvent::progress(1.0), false},
        {"MESSAGE:Preparing", BuildEvent::log(QStringLiteral("Preparing")), true},
        {"MESSAGE:", BuildEvent::log(QString()), true},
        {"MESSAGE: two  ", BuildEvent::log(QStringLiteral(" two  ")), true},
        {" MESSAGE:x", BuildEvent::log(QStringLiteral(" MESSAGE:x")), true},
        {"percent:5", BuildEvent::log(QStringLiteral("percent:5")), true},
        {" \t ", std::nullopt, false},
        {"created: /tmp/rw.dmg", BuildEvent::log(QStringLiteral("created: /tmp/rw.dmg")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        BuildRequest request;
        BuildEventStream events;
        BuildLog log(QStringLiteral("Test.dmg"));
        MountTracker mounts;
        const CancellationToken cancellation;
        const BuildOperations operations;
        const BuildContext context{request, events, log, mounts, cancellation, operations, {}, {}};

        context.onToolLine(QString::fromUtf8(c.line));
        events.finish();
        EXPECT_EQ(events.next(), c.event);
        EXPECT_EQ(events.next(), std::nullopt);

        QTemporaryDir folder;
        const std::optional<QString> saved = log.save(folder.path());
        ASSERT_TRUE(saved);
        QFile file(*saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(!file.readAll().isEmpty(), c.logged);
    }
}

} // namespace
} // namespace vantle
