#include "AppBundle/AppBundleFixture.h"
#include "DMGEngine/DiskImageOperations.h"
#include "DMGEngine/FakeTools.h"
#include "DMGEngine/Finder/DSStoreWriter.h"
#include "DMGEngine/MountTestReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace vantle {
namespace {

using test::makeAppBundle;
using test::writeFile;

const QString kAppName = QStringLiteral("Example.app");
const QString kLinkName = QStringLiteral("Applications");
const QString kBundleID = QStringLiteral("com.example.app");

QByteArray layout(const QStringList& positioned) {
    finder::DSStoreWriter writer;
    for (const QString& name : positioned)
        writer.setIconLocation(name, 160, 200);
    writer.set(QStringLiteral("."), QStringLiteral("vSrn"), finder::DSStoreWriter::Value::longValue(1));
    return writer.data();
}

// What a good build leaves on its volume.
void makeVolume(const QString& volume) {
    makeAppBundle(volume + "/" + kAppName, {{"CFBundleIdentifier", kBundleID}});
    QFile::link(QStringLiteral("/Applications"), volume + "/" + kLinkName);
    writeFile(volume + "/.background/background.tiff", "II*\0");
    writeFile(volume + "/.DS_Store", layout({kAppName, kLinkName}));
}

struct VolumeCase {
    const char* label;
    std::function<void(const QString& volume)> change;
    std::optional<QString> expectedID = kBundleID;
    const char* codesignExits = "0"; // none: codesign cannot be started
    bool cancelled = false;
    MountTestReport expected{true, true, true, true, true, true, true};
    int codesignRuns = 2;
};

MountTestReport with(std::function<void(MountTestReport&)> change) {
    MountTestReport report{true, true, true, true, true, true, true};
    change(report);
    return report;
}

TEST(MountedVolume, ReportsWhatTheVolumeHoldsAndNeverFails) {
    const auto none = [](const QString&) {};
    const VolumeCase cases[] = {
        {"a good volume", none},
        {"binary Info.plist",
         [](const QString& v) {
             makeAppBundle(v + "/" + kAppName, {{"CFBundleIdentifier", kBundleID}}, true);
         }},
        {"no app, no identifier expected",
         [](const QString& v) { QDir(v + "/" + kAppName).removeRecursively(); }, std::nullopt, "0", false,
         with([](MountTestReport& r) { r.appPresent = false; })},
        {"no app, an identifier expected",
         [](const QString& v) { QDir(v + "/" + kAppName).removeRecursively(); }, kBundleID, "0", false,
         with([](MountTestReport& r) { r.appPresent = r.bundleIdentifierMatches = false; })},
        {"another identifier", none, QStringLiteral("com.example.other"), "0", false,
         with([](MountTestReport& r) { r.bundleIdentifierMatches = false; })},
        {"identifier of another type",
         [](const QString& v) {
             makeAppBundle(v + "/" + kAppName, {{"CFBundleIdentifier", 7}});
         },
         kBundleID, "0", false, with([](MountTestReport& r) { r.bundleIdentifierMatches = false; })},
        {"identifier equal under canonical equivalence",
         [](const QString& v) {
             makeAppBundle(v + "/" + kAppName,
                           {{"CFBundleIdentifier", QString::fromUtf8("com.cafe\xcc\x81")}});
         },
         QString::fromUtf8("com.caf\xc3\xa9")},
        {"link to /Applications/",
         [](const QString& v) {
             QFile::remove(v + "/" + kLinkName);
             QFile::link(QStringLiteral("/Applications/"), v + "/" + kLinkName);
         },
         kBundleID, "0", false, with([](MountTestReport& r) { r.applicationsLinkValid = false; })},
        {"a folder instead of the link",
         [](const QString& v) {
             QFile::remove(v + "/" + kLinkName);
             QDir(v).mkdir(kLinkName);
         },
         kBundleID, "0", false, with([](MountTestReport& r) { r.applicationsLinkValid = false; })},
        {"no background", [](const QString& v) { QDir(v + "/.background").removeRecursively(); }, kBundleID,
         "0", false, with([](MountTestReport& r) { r.backgroundPresent = false; })},
        {"no .DS_Store", [](const QString& v) { QFile::remove(v + "/.DS_Store"); }, kBundleID, "0", false,
         with([](MountTestReport& r) { r.layoutPresent = r.iconPositionsStored = false; })},
        {"random bytes as .DS_Store",
         [](const QString& v) { writeFile(v + "/.DS_Store", QByteArray(8196, '\x5a')); }, kBundleID, "0",
         false, with([](MountTestReport& r) { r.iconPositionsStored = false; })},
        {"Iloc for the app only", [](const QString& v) { writeFile(v + "/.DS_Store", layout({kAppName})); },
         kBundleID, "0", false, with([](MountTestReport& r) { r.iconPositionsStored = false; })},
        {"source app not validly signed", none, kBundleID, "1", false,
         with([](MountTestReport& r) { r.appSignatureValid.reset(); }), 1},
        {"copy fails the deep check", none, kBundleID, "0,3", false,
         with([](MountTestReport& r) { r.appSignatureValid = false; })},
        {"codesign cannot be started", none, kBundleID, nullptr, false,
         with([](MountTestReport& r) { r.appSignatureValid.reset(); }), 0},
        {"cancelled while checking signatures", none, kBundleID, "0", true,
         with([](MountTestReport& r) { r.appSignatureValid.reset(); }), 0},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir volume;
        makeVolume(volume.path());
        c.change(volume.path());
        test::FakeCodesign codesign(QString::fromUtf8(c.codesignExits ? c.codesignExits : "0"));
        std::optional<test::FakeToolFolder> unstartable;
        if (!c.codesignExits) {
            unstartable.emplace();
            writeFile(unstartable->path() + "/codesign", "not a program");
        }
        CancellationToken cancellation;
        if (c.cancelled)
            cancellation.cancel();
        const QString original = QStringLiteral("/Users/dev/Build/Example.app");

        const MountTestReport report = DMGBuilder::inspectMountedVolume(
            volume.path(), kAppName, kLinkName, c.expectedID,
            DMGBuilder::originalAppVerifies(original, cancellation), cancellation);

        EXPECT_EQ(report, c.expected);
        const QList<QStringList> expectedRuns{{"--verify", "--strict", original},
                                              {"--verify", "--deep", "--strict", volume.filePath(kAppName)}};
        EXPECT_EQ(codesign.runs(), expectedRuns.mid(0, c.codesignRuns));
    }
}

// Names come from the project; one that is not a plain file name must not reach past the volume.
TEST(MountedVolume, NamesThatLeaveTheVolumeFindNothing) {
    QTemporaryDir folder;
    const QString volume = folder.filePath(QStringLiteral("volume"));
    makeVolume(volume);
    makeVolume(folder.path());
    // Every signature would verify, the one outside the volume too: it must not be looked at.
    test::FakeCodesign codesign(QStringLiteral("0"));

    const MountTestReport report = DMGBuilder::inspectMountedVolume(
        volume, "../" + kAppName, "../" + kLinkName, kBundleID, true, CancellationToken());

    EXPECT_FALSE(report.appPresent);
    EXPECT_FALSE(report.bundleIdentifierMatches);
    EXPECT_FALSE(report.applicationsLinkValid);
    EXPECT_FALSE(report.iconPositionsStored);
    EXPECT_EQ(report.appSignatureValid, false);
    EXPECT_TRUE(codesign.runs().isEmpty());
}

} // namespace
} // namespace vantle
