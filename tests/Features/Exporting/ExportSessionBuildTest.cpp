// Real builds with our own tools, run through a session.
#include "DMGEngine/DMGBuilder.h"
#include "Features/Export/DesignFixture.h"
#include "Features/Exporting/ExportSession.h"
#include "Features/Exporting/SessionTestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

namespace vantle {
namespace {

// One parameter of the suite. The compression tells apart only the compressed images; the other
// formats carry a placeholder value.
struct Format {
    ImageFormatOption format;
    CompressionFormat compression;
};

// GoogleTest finds this overload through the argument's namespace and prints a failing parameter
// with it; otherwise it would show the raw bytes of the struct.
void PrintTo(const Format& format, std::ostream* out) {
    *out << rawValue(format.format).toStdString() << " " << rawValue(format.compression).toStdString();
}

// Compares field by field with EXPECT, so one run reports each field that differs and not just the
// first.
void expectSameResult(const BuildResult& a, const BuildResult& b) {
    EXPECT_EQ(a.outputURL, b.outputURL);
    EXPECT_EQ(a.byteSize, b.byteSize);
    EXPECT_EQ(a.checksumVerified, b.checksumVerified);
    EXPECT_EQ(a.mountTest, b.mountTest);
    EXPECT_EQ(a.logURL, b.logURL);
    EXPECT_EQ(a.duration, b.duration);
}

class ExportSessionBuild : public ::testing::TestWithParam<Format> {};

// Wraps the real engine in a lambda that keeps a copy of its result, then requires the session's
// result and the one given to the success handler to equal that copy.
TEST_P(ExportSessionBuild, FinishesWithTheEnginesResult) {
    QTemporaryDir root;
    const QString app = test::makeSmallApp(root.path());
    ASSERT_FALSE(app.isEmpty());
    BuildRequest request = test::designedRequest(app, root.filePath(QStringLiteral("Foo.dmg")));
    request.project.export_.imageFormat = GetParam().format;
    request.project.export_.compression = GetParam().compression;

    // Guards fromEngine, which the build function writes; the test takes the same lock before it
    // reads the value.
    std::mutex mutex;
    std::optional<BuildResult> fromEngine;
    std::optional<BuildResult> handed;
    ExportSession session(
        request, ExportSession::Purpose::export_, [&](const BuildResult& result) { handed = result; },
        [&](const BuildRequest& request, BuildEventStream& events, const CancellationToken& cancellation) {
            BuildResult result = DMGBuilder::build(request, events, cancellation);
            const std::lock_guard lock(mutex);
            fromEngine = result;
            return result;
        });
    // A real build needs far longer than a scripted one, hence the limit of three minutes. The
    // session's log is printed if it runs out.
    ASSERT_TRUE(test::waitUntil([&] { return session.finishedAt().has_value(); }, std::chrono::minutes(3)))
        << session.log().join(u'\n').toStdString();
    ASSERT_EQ(session.phase(), ExportSession::Phase::succeeded()) << session.phase().message().toStdString();
    const std::lock_guard lock(mutex);
    ASSERT_TRUE(fromEngine && session.result());
    expectSameResult(*session.result(), *fromEngine);
    // The handler's call is waited for separately, since the end of the session does not promise
    // that the handler has already run.
    ASSERT_TRUE(test::waitUntil([&] { return handed.has_value(); }));
    expectSameResult(*handed, *fromEngine);
    EXPECT_TRUE(QFileInfo(fromEngine->outputURL).isFile());
    EXPECT_TRUE(fromEngine->mountTest && fromEngine->mountTest->passed());
    EXPECT_EQ(session.overallFraction(), 1.0);
    EXPECT_FALSE(session.log().isEmpty());
    EXPECT_EQ(session.step(), BuildStep::finish);
    // The engine reported skipping what the settings leave out.
    EXPECT_EQ(session.skipped().count(BuildStep::verify),
              GetParam().format == ImageFormatOption::readWrite ? 1u : 0u);
}

// Every compression of a compressed image, then the read-only and the read/write image.
std::vector<Format> everyFormat() {
    std::vector<Format> formats;
    for (const CompressionFormat compression : allCases<CompressionFormat>())
        formats.push_back({ImageFormatOption::compressed, compression});
    // The zlib given here and in the next entry only fills the field; nameOf leaves it out for
    // these two formats.
    formats.push_back({ImageFormatOption::readOnly, CompressionFormat::zlib});
    formats.push_back({ImageFormatOption::readWrite, CompressionFormat::zlib});
    return formats;
}

// GoogleTest needs a distinct name for each parameter. Naming by compression alone would give the
// read-only, the read/write and the compressed zlib case the same name, so the first two go by
// their format.
std::string nameOf(const Format& format) {
    if (format.format != ImageFormatOption::compressed)
        return rawValue(format.format).toStdString();
    return rawValue(format.compression).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ExportSessionBuild, ::testing::ValuesIn(everyFormat()),
                         [](const auto& info) { return nameOf(info.param); });

} // namespace
} // namespace vantle
