/*
 * Validates disk images and checks the report's rows, its log and what is left behind in the
 * temporary folder. Some tests build an image with hdiutil and read it back; others script the
 * tools to force a failure or a cancellation at a chosen step. The rows follow the work: image
 * information, checksum, mount, the volume's contents, then the signature of the image itself.
 * TMPDIR points into a folder of the test's own, so leftover mount folders can be counted. Where a
 * cancellation strikes decides whether it throws or ends as a row.
 */
#include "Services/DMGValidator.h"

#include "AppBundle/AppBundleFixture.h"
#include "DMGEngine/Finder/DSStoreWriter.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Platform/CancellationError.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "Platform/UserTemporaryFolder.h"
#include "Services/RecordingTools.h"
#include "Support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::RecordingTools;

// Builds the bytes of a .DS_Store with or without the folder's own window settings, so that tests
// can vary the two parts of a layout separately.
QByteArray layout(bool windowSettings, const QStringList& positioned) {
    finder::DSStoreWriter writer;
    // The name "." stands for the folder that holds the file. The blob is not a real property
    // list; the tests depend on the record being present, not on its contents.
    if (windowSettings)
        writer.set(QStringLiteral("."), QStringLiteral("icvp"), finder::DSStoreWriter::Value::blob("plist"));
    // The icons share one point because validation reports how many are positioned, not where: two
    // names give "2 positioned items".
    for (const QString& name : positioned)
        writer.setIconLocation(name, 120, 160);
    return writer.data();
}

// The target comes first, as in QFile::link, and need not exist. It has to be stored as given,
// since one case below differs from a valid link by a trailing slash alone.
bool makeLink(const QString& target, const QString& link) {
    return QFile::link(target, link);
}

class DMGValidatorTest : public ::testing::Test {
protected:
    // Validation mount points go into the private temporary folder; each test gets its own.
    DMGValidatorTest() : m_temporary("TMPDIR", m_work.path()) {}

    // An image made by our hdiutil from a folder that `fill` prepares; converted when `format` is
    // not UDRW.
    QString image(const std::function<void(const QString& staging)>& fill, const QString& format = "UDZO") {
        // The counter rises before its first use, so one call shares a number across its names:
        // staging1, image1.dmg and final1.dmg. A test can therefore build many images without a
        // clash.
        const QString staging = m_work.filePath(QStringLiteral("staging%1").arg(++m_images));
        // The folder is made before fill runs because some cases fill nothing, and hdiutil still
        // needs an existing source folder.
        QDir().mkpath(staging);
        fill(staging);
        const QString rw = m_work.filePath(QStringLiteral("image%1.dmg").arg(m_images));
        // The size is fixed at 8 MB, so whatever fill writes must fit in it. HFS+ keeps its
        // catalog sorted by name, which matters to the case with two apps.
        ProcessRunner::runChecked(ToolPaths::kHdiutil,
                                  {"create", "-srcfolder", staging, "-volname", "Demo", "-fs", "HFS+",
                                   "-format", "UDRW", "-size", "8m", "-ov", rw},
                                  {}, {});
        // A read/write image is finished at this point. Tests that do not care about compression
        // ask for UDRW and save the conversion.
        if (format == QLatin1String("UDRW"))
            return rw;
        const QString final = m_work.filePath(QStringLiteral("final%1.dmg").arg(m_images));
        ProcessRunner::runChecked(ToolPaths::kHdiutil, {"convert", rw, "-format", format, "-o", final}, {},
                                  {});
        return final;
    }

    // A volume as an export makes it: the app, the link, the layout and the background.
    static void installer(const QString& staging) {
        // The bundle is left unsigned, which is why the signature row of an otherwise complete
        // installer is a warning.
        test::makeAppBundle(staging + "/Demo.app", {{"CFBundleIdentifier", "com.example.demo"}});
        makeLink("/Applications", staging + "/Applications");
        test::writeFile(staging + "/.DS_Store", layout(true, {"Demo.app", "Applications"}));
        test::writeFile(staging + "/.background/background.tiff", "tiff");
    }

    // The validation folders left in the private temporary folder.
    QStringList mountFolders() const {
        // The filter takes files and hidden entries as well as folders, so a leftover of another
        // kind with this prefix is also noticed.
        const std::optional<QString> folder = platform::UserTemporaryFolder::path();
        return folder ? QDir(*folder).entryList({"Vantle-validate-*"}, QDir::AllEntries | QDir::Hidden)
                      : QStringList();
    }

    // Must stay declared before m_temporary: members are built in declaration order, and the
    // constructor passes this folder's path to it.
    QTemporaryDir m_work;
    test::ScopedEnvironment m_temporary;
    int m_images = 0;
};

// A check's title, status and detail without its advice, for tests that compare rows by position.
struct Row {
    QString title;
    CheckStatus status;
    QString detail;
};

// Keeps the report's order, since callers index the result.
QList<Row> rowsOf(const DMGValidator::Report& report) {
    QList<Row> rows;
    for (const CheckItem& item : report.items)
        rows.append({item.title, item.status, item.detail});
    return rows;
}

// Returns the first row whose title matches exactly, so "Application" does not find "Applications
// link". The result is nullopt when the validation ended before that row.
std::optional<CheckItem> row(const DMGValidator::Report& report, const QString& title) {
    for (const CheckItem& item : report.items) {
        if (item.title == title)
            return item;
    }
    return std::nullopt;
}

TEST_F(DMGValidatorTest, AnExportedInstallerPassesEveryCheck) {
    const QString dmg = image(installer);
    QStringList messages;
    const DMGValidator::Report report =
        DMGValidator::validate(dmg, QStringLiteral("com.example.demo"),
                               [&](const QString& message) { messages.append(message); }, {});

    const QList<Row> rows = rowsOf(report);
    QStringList titles;
    for (const Row& r : rows)
        titles << r.title;
    // The order is fixed here because the checks below pick rows by index, from 0 for the format
    // to 8 for the image's signature.
    EXPECT_EQ(titles,
              QStringList({"Image format", "Checksum", "Mount", "Application", "App signature",
                           "Applications link", "Finder layout", "Background", "DMG: Code signature"}));
    EXPECT_EQ(rows[0].status, CheckStatus::pass);
    // Just the format code is fixed; the description after it is hdiutil's wording.
    EXPECT_TRUE(rows[0].detail.startsWith("UDZO ")) << rows[0].detail.toStdString();
    EXPECT_EQ(rows[1].detail, "The image data is intact.");
    EXPECT_EQ(rows[2].detail, "Opens without errors.");
    EXPECT_EQ(rows[3].detail, "Demo.app — com.example.demo");
    EXPECT_EQ(rows[3].status, CheckStatus::pass);
    // Our codesign reads the app's real state: it is not signed.
    EXPECT_EQ(rows[4].status, CheckStatus::warning);
    EXPECT_EQ(rows[4].detail, "The app is not signed.");
    EXPECT_EQ(rows[5].detail, "“Applications” → /Applications");
    EXPECT_EQ(rows[6].detail, "Icon view with 2 positioned items.");
    EXPECT_EQ(rows[6].status, CheckStatus::pass);
    EXPECT_EQ(rows[7].status, CheckStatus::pass);
    EXPECT_EQ(rows[8].status, CheckStatus::warning);
    EXPECT_EQ(rows[8].detail, "The disk image is not signed.");
    // Rows 4 and 8 are warnings, and the report passes all the same.
    EXPECT_TRUE(report.passed());
    const QStringList log{"Reading image information…", "Verifying checksum…", "Mounting read-only…",
                          "Checking signature and Gatekeeper…"};
    // The report's log and the progress callback must carry the same messages in the same order.
    EXPECT_EQ(report.log, log);
    EXPECT_EQ(messages, log);
    EXPECT_TRUE(mountFolders().isEmpty());
}

// What the volume holds, and the row it decides.
// An image written without a checksum reads whole, but nothing compared its data with what was
// written: the row says so, and never that the data is intact.
TEST_F(DMGValidatorTest, ACompressedImageWithoutAChecksumIsNotCalledIntact) {
    const QString dmg = image(installer);
    QFile file(dmg);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A UDIF image keeps its trailer in the last bytes of the file, so its offset is the file size
    // less the trailer size.
    const qint64 trailerAt = file.size() - platform::udif::ImageTrailer::kSize;
    ASSERT_TRUE(file.seek(trailerAt));
    platform::udif::ImageTrailer trailer =
        platform::udif::ImageTrailer::decode(file.read(platform::udif::ImageTrailer::kSize));
    // Both checksum types are cleared, for the data and for the whole image, so that neither is
    // left to verify against.
    trailer.dataChecksumType = trailer.masterChecksumType = platform::udif::ImageTrailer::kChecksumNone;
    // Reading the trailer moved the position to the end of the file. Without this second seek the
    // write would append another trailer instead of replacing the first.
    ASSERT_TRUE(file.seek(trailerAt));
    ASSERT_EQ(file.write(trailer.encode()), platform::udif::ImageTrailer::kSize);
    // Closing flushes the buffered write, so the tools that open the image next see the changed
    // trailer.
    file.close();

    const DMGValidator::Report report = DMGValidator::validate(dmg, std::nullopt, {}, {});
    const std::optional<CheckItem> checksum = row(report, "Checksum");
    ASSERT_TRUE(checksum.has_value());
    EXPECT_EQ(checksum->status, CheckStatus::info);
    EXPECT_EQ(checksum->detail, "The image carries no checksum, so its data could not be checked.");
    EXPECT_TRUE(row(report, "Mount").has_value()) << "the checks go on";
    EXPECT_TRUE(report.passed());
}

TEST_F(DMGValidatorTest, TheVolumesItemsDecideTheirRows) {
    // A complete app, layout and property list outside the image. If validation followed a link
    // out of the volume, "com.outside" or "2 positioned items" would show up in a row.
    const QString outside = m_work.filePath("outside");
    test::makeAppBundle(outside + "/Evil.app", {{"CFBundleIdentifier", "com.outside"}});
    test::writeFile(outside + "/.DS_Store", layout(true, {"a", "b"}));
    test::writeFile(outside + "/Info.plist",
                    test::plistBytes({{"CFBundleIdentifier", "com.outside"}}, false));

    const struct {
        // Besides labelling failures, the text steers the extra signature check in the loop: it
        // applies to Application cases whose name contains "link out".
        const char* name;
        std::function<void(const QString&)> fill;
        const char* title;
        CheckStatus status;
        QString detail;
    } cases[] = {
        {"two apps: the first in catalog order",
         [](const QString& s) {
             // The app b.app is created first and A.app is still the one reported, so creation
             // order does not decide.
             test::makeAppBundle(s + "/b.app", {{"CFBundleIdentifier", "com.b"}});
             test::makeAppBundle(s + "/A.app", {{"CFBundleIdentifier", "com.a"}});
         },
         "Application", CheckStatus::warning, "A.app — com.a"},
        {"an app in capitals",
         [](const QString& s) {
             // The .app suffix is matched without regard to case, and the name is shown as it
             // stands on the volume.
             test::makeAppBundle(s + "/Demo.APP", {{"CFBundleIdentifier", "com.example.demo"}});
         },
         "Application", CheckStatus::pass, "Demo.APP — com.example.demo"},
        {"no app", [](const QString& s) { test::writeFile(s + "/ReadMe.txt", "hi"); }, "Application",
         CheckStatus::fail, "No .app found in the disk image."},
        {"an app that is a link out of the image",
         [&](const QString& s) { makeLink(outside + "/Evil.app", s + "/Evil.app"); }, "Application",
         CheckStatus::warning, "Evil.app — ?"},
        {"an Info.plist that is a link out of the image",
         [&](const QString& s) {
             // The bundle folder is real and just its Info.plist leads outside, so the app is
             // found but its identifier stays unknown and is shown as "?".
             QDir().mkpath(s + "/Demo.app/Contents");
             makeLink(outside + "/Info.plist", s + "/Demo.app/Contents/Info.plist");
         },
         "Application", CheckStatus::warning, "Demo.app — ?"},
        {"the link", [](const QString& s) { makeLink("/Applications", s + "/Apps"); }, "Applications link",
         CheckStatus::pass, "“Apps” → /Applications"},
        {"the link with a trailing slash",
         [](const QString& s) { makeLink("/Applications/", s + "/Applications"); }, "Applications link",
         CheckStatus::warning, "Missing."},
        {"no layout", [](const QString&) {}, "Finder layout", CheckStatus::warning,
         "No saved window layout; Finder will use its defaults."},
        {"a layout that cannot be parsed",
         [](const QString& s) { test::writeFile(s + "/.DS_Store", "Bud1 broken"); }, "Finder layout",
         CheckStatus::warning, "No saved window layout; Finder will use its defaults."},
        {"window settings only",
         [](const QString& s) { test::writeFile(s + "/.DS_Store", layout(true, {})); }, "Finder layout",
         CheckStatus::warning, "Icon view with 0 positioned items."},
        {"another folder's window settings and a place too short to hold a position",
         [](const QString& s) {
             // The settings of "Extras" must not hide those of ".", and the four-byte Iloc must
             // not be counted, which leaves an icon view with 0 positioned items.
             finder::DSStoreWriter writer;
             writer.set("Extras", "icvp", finder::DSStoreWriter::Value::blob("plist"));
             writer.set(".", "icvp", finder::DSStoreWriter::Value::blob("plist"));
             writer.set("Demo.app", "Iloc", finder::DSStoreWriter::Value::blob("1234"));
             test::writeFile(s + "/.DS_Store", writer.data());
         },
         "Finder layout", CheckStatus::warning, "Icon view with 0 positioned items."},
        {"another folder's window settings only",
         [](const QString& s) {
             // Settings stored for "Extras" describe that folder's window and not the volume's, so
             // this counts as no layout.
             finder::DSStoreWriter writer;
             writer.set("Extras", "icvp", finder::DSStoreWriter::Value::blob("plist"));
             test::writeFile(s + "/.DS_Store", writer.data());
         },
         "Finder layout", CheckStatus::warning, "No saved window layout; Finder will use its defaults."},
        {"positions without window settings",
         [](const QString& s) { test::writeFile(s + "/.DS_Store", layout(false, {"Demo.app"})); },
         "Finder layout", CheckStatus::warning, "No saved window layout; Finder will use its defaults."},
        {"a layout that is a link out of the image",
         [&](const QString& s) { makeLink(outside + "/.DS_Store", s + "/.DS_Store"); }, "Finder layout",
         CheckStatus::warning, "No saved window layout; Finder will use its defaults."},
        {"a background folder", [](const QString& s) { QDir().mkpath(s + "/.background"); }, "Background",
         CheckStatus::pass, "Background picture present."},
        {"no background", [](const QString&) {}, "Background", CheckStatus::info, "No background picture."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DMGValidator::Report report =
            DMGValidator::validate(image(c.fill, "UDRW"), QStringLiteral("com.example.demo"), {}, {});
        const std::optional<CheckItem> found = row(report, QString::fromUtf8(c.title));
        // The lines below dereference the row, so a missing one has to end the test here.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->status, c.status);
        EXPECT_EQ(found->detail, c.detail);
        // An app that cannot be read is never inspected outside the image.
        if (QString::fromUtf8(c.name).contains("link out") && QString::fromUtf8(c.title) == "Application") {
            // The app and the property list behind the links are not used, so the row reads as for
            // an unsigned app.
            EXPECT_EQ(row(report, "App signature")->detail, "The app is not signed.");
        }
    }
    EXPECT_TRUE(mountFolders().isEmpty());
}

TEST_F(DMGValidatorTest, WithoutAnExpectedIdentifierAnyAppPasses) {
    // An empty Bare.app has no identifier to read. The table above gives a warning for "?" when an
    // identifier was expected; with none expected, the same "?" passes.
    const DMGValidator::Report report = DMGValidator::validate(
        image([](const QString& s) { QDir().mkpath(s + "/Bare.app"); }, "UDRW"), std::nullopt, {}, {});
    EXPECT_EQ(row(report, "Application")->status, CheckStatus::pass);
    EXPECT_EQ(row(report, "Application")->detail, "Bare.app — ?");
    // A read/write image has no checksum to verify.
    EXPECT_EQ(row(report, "Checksum")->status, CheckStatus::skipped);
    // A skipped checksum also leaves no progress line, so the log does not announce work that was
    // not done.
    EXPECT_FALSE(report.log.contains("Verifying checksum…"));
}

TEST_F(DMGValidatorTest, AMismatchedIdentifierIsAWarningWithAdvice) {
    const DMGValidator::Report report =
        DMGValidator::validate(image(installer, "UDRW"), QStringLiteral("com.other"), {}, {});
    const std::optional<CheckItem> application = row(report, "Application");
    // Another identifier is worth a warning with advice, not a failure, because the image itself
    // may be sound.
    EXPECT_EQ(application->status, CheckStatus::warning);
    EXPECT_EQ(application->advice, "The bundle identifier differs from the project’s app.");
}

TEST_F(DMGValidatorTest, AMissingFileIsOneFailedRowWithoutLog) {
    // The path is checked before any step is logged, so the report holds this one row and an empty
    // log.
    const DMGValidator::Report report =
        DMGValidator::validate(m_work.filePath("none.dmg"), std::nullopt, {}, {});
    ASSERT_EQ(report.items.size(), 1);
    EXPECT_EQ(report.items[0].title, "File");
    EXPECT_EQ(report.items[0].detail, "The file could not be found.");
    EXPECT_TRUE(report.log.isEmpty());
    EXPECT_FALSE(report.passed());
}

TEST_F(DMGValidatorTest, ATextFileIsNotADiskImage) {
    const QString text = m_work.filePath("notes.dmg");
    test::writeFile(text, "just some text\n");
    const DMGValidator::Report report = DMGValidator::validate(text, std::nullopt, {}, {});
    // The validation stops at the format: a file that is not an image has nothing to verify or
    // mount.
    ASSERT_EQ(report.items.size(), 1);
    EXPECT_EQ(report.items[0].title, "Image format");
    EXPECT_EQ(report.items[0].status, CheckStatus::fail);
    // An absent advice becomes an empty string here, so both absent and empty advice fail the
    // check.
    EXPECT_FALSE(report.items[0].advice.value_or(QString()).isEmpty());
    EXPECT_TRUE(mountFolders().isEmpty());
}

// The checks around the tools, with stand-ins that replay what a Mac's tools print.
class DMGValidatorFakesTest : public DMGValidatorTest {
protected:
    // The file has to exist, or validation would end with the "File" row before reaching a tool.
    // Its contents do not matter while hdiutil is scripted.
    void SetUp() override {
        m_dmg = m_work.filePath("scripted.dmg");
        test::writeFile(m_dmg, "dmg");
    }
    // Adds the image information that validation asks for first, so that a test needs to script
    // just the later step it is about.
    void hdiutil(const QJsonArray& extra = {}) {
        QJsonArray rules = extra;
        rules.append(RecordingTools::rule({"imageinfo"}, 0, kImageInfo));
        m_tools.add("hdiutil", rules);
    }
    // Runs the validation on a worker and cancels it once `tool` has started a run holding
    // `argument`.
    std::future<DMGValidator::Report> validateAndCancelDuring(const QString& tool, const QString& argument) {
        // The async policy is required: a deferred task would not start until get is called, and
        // the loop below would wait for a run that cannot come.
        auto result = std::async(std::launch::async,
                                 [this] { return DMGValidator::validate(m_dmg, std::nullopt, {}, m_token); });
        // Waits at most 1000 times 10 ms, about ten seconds. The token is cancelled even if the
        // run does not appear, so a broken test ends instead of hanging.
        for (int i = 0; i < 1000; ++i) {
            const QList<QStringList> runs = m_tools.runs(tool);
            if (std::any_of(runs.begin(), runs.end(),
                            [&](const QStringList& run) { return run.contains(argument); }))
                break;
            QThread::msleep(10);
        }
        m_token.cancel();
        return result;
    }

    // Reports a compressed format, so the checksum step is not skipped and verify is the second
    // hdiutil run, before attach.
    static inline const QString kImageInfo = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist "
        "version=\"1.0\"><dict><key>Format</key><string>UDZO</string>"
        "<key>Format Description</key><string>UDIF read-only compressed (zlib)</string></dict></plist>");
    RecordingTools m_tools;
    CancellationToken m_token;
    QString m_dmg;
};

TEST_F(DMGValidatorFakesTest, ImageInformationWithoutFormatShowsAQuestionMark) {
    // The failing attach ends the validation early, since the first row is what matters here.
    m_tools.add(
        "hdiutil",
        {RecordingTools::rule(
             {"imageinfo"}, 0,
             "<plist version=\"1.0\"><dict><key>Other</key><string>x</string></dict></plist>"),
         RecordingTools::rule({"attach"}, 1, {}, "hdiutil: attach failed - no mountable file systems\n")});
    const DMGValidator::Report report = DMGValidator::validate(m_dmg, std::nullopt, {}, {});
    // A missing format is shown as "?", and the format check does not stop the validation by
    // itself.
    EXPECT_EQ(report.items.value(0).detail, "?");
}

// A raw disk has nothing to verify: the row says so and never that the data was checked.
TEST_F(DMGValidatorFakesTest, ARawImageCarriesNoChecksum) {
    // A verify that exits with 0 is on offer, yet the row must not turn that success into a claim
    // that the data is intact.
    m_tools.add(
        "hdiutil",
        {RecordingTools::rule({"imageinfo"}, 0,
                              "<plist version=\"1.0\"><dict><key>Format</key><string>RAW*</string>"
                              "<key>Format Description</key><string>raw read-only</string></dict></plist>"),
         RecordingTools::rule({"verify"}, 0,
                              "hdiutil: verify: is a raw disk image with no checksum; there is "
                              "nothing to verify.\n"),
         RecordingTools::rule({"attach"}, 1, {}, "hdiutil: attach failed\n")});
    const DMGValidator::Report report = DMGValidator::validate(m_dmg, std::nullopt, {}, {});
    const std::optional<CheckItem> checksum = row(report, "Checksum");
    ASSERT_TRUE(checksum.has_value());
    EXPECT_EQ(checksum->status, CheckStatus::info);
    EXPECT_EQ(checksum->detail, "A raw image carries no checksum; there is nothing to verify.");
    EXPECT_FALSE(report.log.contains("Verifying checksum…"));
}

TEST_F(DMGValidatorFakesTest, AFailedAttachEndsWithTheMountRowAndLeavesNoFolder) {
    hdiutil(
        {RecordingTools::rule({"attach"}, 1, {}, "hdiutil: attach failed - no mountable file systems\n")});
    const DMGValidator::Report report = DMGValidator::validate(m_dmg, std::nullopt, {}, {});
    // Format, checksum and mount. Nothing that needs the volume follows, and neither does the
    // image's own signature.
    ASSERT_EQ(report.items.size(), 3);
    EXPECT_EQ(report.items[2].title, "Mount");
    EXPECT_EQ(report.items[2].status, CheckStatus::fail);
    EXPECT_TRUE(report.items[2].detail.contains("no mountable file systems"));
    // Index 2 is the third run, after imageinfo and verify. The arguments are compared in three
    // pieces because the folder name in the middle differs from run to run.
    const QStringList attach = m_tools.runs("hdiutil").value(2);
    EXPECT_EQ(attach.mid(0, 3), QStringList({"attach", m_dmg, "-mountpoint"}));
    EXPECT_TRUE(QFileInfo(attach.value(3)).fileName().startsWith("Vantle-validate-"));
    EXPECT_EQ(attach.mid(4),
              QStringList({"-nobrowse", "-noautoopen", "-noverify", "-owners", "on", "-readonly"}));
    EXPECT_TRUE(mountFolders().isEmpty());
}

// An attach that mounted and still failed, or was cancelled in its last moments, has left a volume
// in the validation's own fresh folder: it is detached, uncancelled, and the folder goes.
TEST_F(DMGValidatorFakesTest, AVolumeLeftByAFailedAttachIsDetached) {
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled while attaching" : "attach failed");
        // Each round has its own tools, so the last recorded run belongs to that round.
        RecordingTools tools;
        // One round exits with 1 at once. The other would succeed but is held long enough for the
        // cancellation to reach it while it is still attaching.
        QJsonObject attach = RecordingTools::rule({"attach"}, cancelled ? 0 : 1, {},
                                                  "hdiutil: attach failed\n", cancelled ? 30000 : 0);
        attach.insert("touchAfter", "-mountpoint");
        QJsonObject detach = RecordingTools::rule({"detach"}, 0);
        // Empties the folder named after detach, as unmounting would, so that the validation can
        // then remove it.
        detach.insert("emptyAfter", "detach");
        tools.add("hdiutil", {attach, detach, RecordingTools::rule({"imageinfo"}, 0, kImageInfo)});
        CancellationToken token;
        auto result = std::async(std::launch::async,
                                 [&] { return DMGValidator::validate(m_dmg, std::nullopt, {}, token); });
        if (cancelled) {
            // Waits for the file and not for the recorded run, because the attach must have
            // mounted before it is cancelled. The test for an empty list comes first and guards
            // folders[0].
            const auto mounted = [this] {
                const QStringList folders = mountFolders();
                return !folders.isEmpty() && QFile::exists(*platform::UserTemporaryFolder::path() + "/" +
                                                           folders[0] + "/Volume.txt");
            };
            for (int i = 0; i < 1000 && !mounted(); ++i)
                QThread::msleep(10);
            token.cancel();
        }
        // Even in the cancelled round this gives a report and does not throw.
        const DMGValidator::Report report = result.get();
        EXPECT_EQ(report.items.last().title, "Mount");
        const QList<QStringList> runs = tools.runs("hdiutil");
        const QStringList attached = runs.value(2);
        ASSERT_EQ(attached.value(0), "attach");
        // The detach must be the last run and name the same folder as the attach, fourth in its
        // arguments. In the cancelled round it has to run although the token is already cancelled.
        EXPECT_EQ(runs.last().mid(0, 2), QStringList({"detach", attached.value(3)}));
        EXPECT_TRUE(mountFolders().isEmpty());
    }
}

// A failed detach leaves the image attached: its tree stays where it is, never deleted, and the
// disk image's own rows still come.
TEST_F(DMGValidatorFakesTest, AFailedDetachKeepsTheAttachedTree) {
    // The attach succeeds and leaves a file in the folder, while the detach reports that the
    // volume is busy.
    QJsonObject attach = RecordingTools::rule({"attach"}, 0);
    attach.insert("touchAfter", "-mountpoint");
    hdiutil(
        {attach, RecordingTools::rule({"detach"}, 16, {}, "hdiutil: couldn't unmount - Resource busy\n")});
    const DMGValidator::Report report = DMGValidator::validate(m_dmg, std::nullopt, {}, {});
    EXPECT_EQ(report.items.last().title, "DMG: Code signature");
    const QStringList left = mountFolders();
    // One folder has to remain, and the next line reads left[0], so another count ends the test
    // here.
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(QFile::exists(*platform::UserTemporaryFolder::path() + "/" + left[0] + "/Volume.txt"));
}

TEST_F(DMGValidatorFakesTest, CancellationBeforeTheMountLeavesNothing) {
    hdiutil();
    CancellationToken cancelled;
    cancelled.cancel();
    // The token is looked at before the first tool starts, so no hdiutil run is recorded.
    EXPECT_THROW(DMGValidator::validate(m_dmg, std::nullopt, {}, cancelled), CancellationError);
    EXPECT_TRUE(m_tools.runs("hdiutil").isEmpty());

    // Cancelled once the image information is in: the checksum never runs.
    CancellationToken token;
    // The callback cancels from within the progress message, which comes before the verify run it
    // announces. The validation has to look at the token again between the two.
    EXPECT_THROW(DMGValidator::validate(
                     m_dmg, std::nullopt,
                     [&](const QString& message) {
                         if (message == "Verifying checksum…")
                             token.cancel();
                     },
                     token),
                 CancellationError);
    // The single run is the imageinfo of the second validation; the first one added none to the
    // same record.
    EXPECT_EQ(m_tools.runs("hdiutil").size(), 1);
    EXPECT_TRUE(mountFolders().isEmpty());
}

TEST_F(DMGValidatorFakesTest, CancellationWhileAttachingBecomesTheMountRow) {
    hdiutil({RecordingTools::rule({"attach"}, 0, {}, {}, 30000)});
    // Unlike a cancellation before the mount, one that stops the attach returns a report, and its
    // last row is a failed Mount.
    const DMGValidator::Report report = validateAndCancelDuring("hdiutil", "attach").get();
    EXPECT_EQ(report.items.last().title, "Mount");
    EXPECT_EQ(report.items.last().status, CheckStatus::fail);
    EXPECT_TRUE(mountFolders().isEmpty());
}

// Cancelled while the app inside is inspected: the image is still detached (a cancelled token
// would stop the detach before it starts), the folder goes, and the validation ends cancelled.
TEST_F(DMGValidatorFakesTest, CancellationAfterTheMountDetachesAndRemovesTheFolder) {
    // hdiutil is not scripted in this test, so the image is really built, attached and detached.
    m_dmg = image(installer);
    // The pattern ends in *.app, so the slow answer holds up the inspection of the app inside and
    // not that of the image.
    m_tools.add("codesign", {RecordingTools::rule({"-dvvv", "*.app"}, 0, {}, {}, 30000)});
    auto result = validateAndCancelDuring("codesign", "-dvvv");
    // The worker's exception is stored in the future and thrown again by get.
    EXPECT_THROW(result.get(), CancellationError);
    EXPECT_TRUE(mountFolders().isEmpty());
}

TEST_F(DMGValidatorFakesTest, CancellationDuringTheImagesInspectionKeepsTheRowsFound) {
    m_dmg = image(installer);
    // The opposite pattern: the app's inspection goes through, and the image's own is held up.
    m_tools.add("codesign", {RecordingTools::rule({"-dvvv", "*.dmg"}, 0, {}, {}, 30000)});
    // Waits for the image's path instead of -dvvv, because the app's inspection uses that option
    // as well and would trigger the cancellation too early.
    const DMGValidator::Report report = validateAndCancelDuring("codesign", m_dmg).get();
    EXPECT_EQ(report.items.last().title, "DMG: Code signature");
    // A cancelled inspection returns the empty report, which reads as not signed. The volume is
    // already detached by then, and the rows found so far are kept.
    EXPECT_EQ(report.items.last().detail, "The disk image is not signed.");
    EXPECT_TRUE(mountFolders().isEmpty());
}

} // namespace
} // namespace vantle
