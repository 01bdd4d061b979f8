#include "DMGEngine/DMGBuilder.h"

#include "DMGEngine/BuildError.h"
#include "DMGEngine/FakeTools.h"
#include "DMGEngine/QtPrinters.h"
#include "DMGEngine/WorkFolderName.h"
#include "Persistence/AppFolders.h"
#include "Platform/CancellationError.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/FileSystemError.h"
#include "Platform/UserTemporaryFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace vantle {
namespace {

using test::FakeDitto;
using test::FakeHdiutil;

const char* const kStepNames[] = {"prepare", "copyApp", "background", "createImage", "mount", "finderLayout",
                                  "detach",  "convert", "verify",     "mountTest",   "finish"};

// The events that show the shape of a build: steps, skips, failures and the cancellation.
QStringList outline(const QList<BuildEvent>& events) {
    QStringList shape;
    for (const BuildEvent& event : events) {
        switch (event.kind()) {
        case BuildEvent::Kind::step:
            shape.append(QLatin1String(kStepNames[rawValue(event.buildStep())]));
            break;
        case BuildEvent::Kind::skipped:
            shape.append(QStringLiteral("skipped ") + QLatin1String(kStepNames[rawValue(event.buildStep())]));
            break;
        case BuildEvent::Kind::log:
            if (event.text().startsWith(QStringLiteral("✕ ")))
                shape.append(QStringLiteral("✕"));
            else if (event.text() == QStringLiteral("Canceled by user"))
                shape.append(QStringLiteral("canceled"));
            break;
        case BuildEvent::Kind::keptWorkFolder:
            shape.append(QStringLiteral("kept"));
            break;
        case BuildEvent::Kind::leftBehind:
            shape.append(QStringLiteral("left ") + QFileInfo(event.text()).fileName());
            break;
        case BuildEvent::Kind::progress:
            break;
        }
    }
    return shape;
}

QStringList stepsThrough(BuildStep last) {
    QStringList steps;
    for (const BuildStep step : kAllBuildSteps) {
        if (rawValue(step) <= rawValue(last))
            steps.append(QLatin1String(kStepNames[rawValue(step)]));
    }
    return steps;
}

QString workFolderOf(const QList<BuildEvent>& events) {
    const QString prefix = QStringLiteral("Work folder: ");
    for (const BuildEvent& event : events) {
        if (event.kind() == BuildEvent::Kind::log && event.text().startsWith(prefix))
            return event.text().mid(prefix.size());
    }
    return {};
}

// Where a build's work folder goes when it is kept: the same folder without its owner's stamp, so
// that no later start of the application takes it for a dead build's.
QString keptFolderFor(const QString& work) {
    const QFileInfo folder(work);
    return folder.dir().filePath(WorkFolderName::kept(folder.fileName()));
}

// What the mount test saw on the finished volume.
struct VolumeSeen {
    QStringList items; // relative paths, sorted; links as "name -> target"
    QByteArray rootFinderInfo;
};

struct Outcome {
    QList<BuildEvent> events;
    std::optional<BuildResult> result;
    std::exception_ptr error;

    const BuildError* buildError() const {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const BuildError& e) {
            static thread_local std::optional<BuildError> kept;
            kept.emplace(e);
            return &*kept;
        } catch (...) {
        }
        return nullptr;
    }
    bool cancelled() const {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const CancellationError&) {
            return true;
        } catch (...) {
        }
        return false;
    }
};

class DMGBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(m_app + QStringLiteral("/Contents/MacOS"));
        writeFile(m_app + QStringLiteral("/Contents/Info.plist"), "<plist/>");
        writeFile(m_app + QStringLiteral("/Contents/MacOS/Foo"), "binary");
        QDir().mkpath(m_root.filePath(QStringLiteral("Out")));

        m_request.project.appItem.label = QStringLiteral("Foo");
        m_request.project.applicationsItem.label = QStringLiteral("Applications");
        m_request.project.export_.fileName = QStringLiteral("Foo");
        m_request.project.export_.volumeName = QStringLiteral(" Foo ");
        m_request.appURL = m_app;
        m_request.outputURL = m_output;

        m_operations.writeFinderBackground = [](const DMGProject&, const QString& path) {
            writeFile(path, "tiff");
        };
        m_operations.writeVolumeIcon = [](const QString&, const QString& path) { writeFile(path, "icns"); };
        m_operations.spaceOnVolume = [](const QString&, const CancellationToken&) {
            return qint64(10'000'000);
        };
        m_operations.inspectMountedVolume = [this](const QString& mountPoint, const QString& appName,
                                                   const QString& linkName, const std::optional<QString>&,
                                                   std::optional<bool>, const CancellationToken&) {
            m_seen = look(mountPoint);
            MountTestReport report;
            report.appPresent = QFileInfo(mountPoint + u'/' + appName).isDir();
            report.bundleIdentifierMatches = true;
            report.applicationsLinkValid =
                QFileInfo(mountPoint + u'/' + linkName).symLinkTarget() == QStringLiteral("/Applications");
            report.backgroundPresent =
                QFileInfo::exists(mountPoint + QStringLiteral("/.background/background.tiff"));
            report.layoutPresent = report.iconPositionsStored =
                QFileInfo::exists(mountPoint + QStringLiteral("/.DS_Store"));
            return report;
        };
        m_operations.volumeFacts = finder::AliasRecord::localFacts();
        QDir(AppFolders::logs()).removeRecursively();
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static VolumeSeen look(const QString& mountPoint) {
        VolumeSeen seen;
        QDirIterator items(mountPoint, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (items.hasNext()) {
            const QFileInfo item(items.next());
            QString name = QDir(mountPoint).relativeFilePath(item.filePath());
            if (item.isSymLink())
                name += QStringLiteral(" -> ") + QFile::symLinkTarget(item.filePath()).section(u'/', -1);
            seen.items.append(name);
        }
        seen.items.sort();
        seen.rootFinderInfo =
            platform::ExtendedAttributes::get(mountPoint, QStringLiteral("com.apple.FinderInfo"))
                .value_or(QByteArray());
        return seen;
    }

    Outcome run(const CancellationToken& cancellation = CancellationToken()) {
        Outcome outcome;
        BuildEventStream events;
        try {
            outcome.result = DMGBuilder::build(m_request, events, cancellation, m_operations);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        EXPECT_TRUE(events.isFinished());
        while (const std::optional<BuildEvent> event = events.next())
            outcome.events.append(*event);
        return outcome;
    }

    // Runs the build on another thread and cancels it once `step` has started and `started` says
    // its tool is running.
    Outcome runCancelledDuring(BuildStep step, const std::function<bool()>& started) {
        Outcome outcome;
        BuildEventStream events;
        const CancellationToken cancellation;
        std::thread builder([&] {
            try {
                outcome.result = DMGBuilder::build(m_request, events, cancellation, m_operations);
            } catch (...) {
                outcome.error = std::current_exception();
            }
        });
        while (const std::optional<BuildEvent> event = events.next()) {
            outcome.events.append(*event);
            if (event->kind() == BuildEvent::Kind::step && event->buildStep() == step) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!started() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                EXPECT_TRUE(started()) << "the step's tool never ran";
                cancellation.cancel();
            }
        }
        builder.join();
        return outcome;
    }

    // The saved build logs; each build leaves exactly one.
    static QStringList savedLogs() {
        QStringList texts;
        for (const QFileInfo& file : QDir(AppFolders::logs()).entryInfoList({QStringLiteral("*.log")})) {
            QFile log(file.filePath());
            if (log.open(QIODevice::ReadOnly))
                texts.append(QString::fromUtf8(log.readAll()));
        }
        return texts;
    }

    // Every build leaves nothing attached and its log saved; its work folder stays only when asked.
    void expectCleanEnd(const Outcome& outcome, const FakeHdiutil& hdiutil, bool workFolderKept,
                        const QString& logExcerpt) {
        EXPECT_EQ(hdiutil.attached(), QStringList());
        const QString work = workFolderOf(outcome.events);
        if (!work.isEmpty()) {
            EXPECT_NE(keptFolderFor(work), work) << "a running build's folder names its owner";
            EXPECT_FALSE(QFileInfo::exists(work)) << qPrintable(work);
            EXPECT_EQ(QFileInfo(keptFolderFor(work)).isDir(), workFolderKept) << qPrintable(work);
        }
        const QStringList logs = savedLogs();
        ASSERT_EQ(logs.size(), 1);
        EXPECT_TRUE(logs.first().contains(logExcerpt)) << qPrintable(logs.first());
        QDir(AppFolders::logs()).removeRecursively();
        if (workFolderKept)
            QDir(keptFolderFor(work)).removeRecursively();
    }

    QTemporaryDir m_root;
    QString m_app = m_root.filePath(QStringLiteral("Source/Foo.app"));
    QString m_output = m_root.filePath(QStringLiteral("Out/Foo.dmg"));
    BuildRequest m_request;
    BuildOperations m_operations;
    VolumeSeen m_seen;
};

TEST_F(DMGBuilderTest, BuildsEveryFormatWithItsCommandLinesEventsAndResult) {
    const QString rw = QStringLiteral("<work>/rw.dmg");
    const QString final = QStringLiteral("<work>/final.dmg");
    const struct {
        ImageFormatOption format;
        CompressionFormat compression;
        bool verify;
        bool mountTest;
        QStringList convert; // empty: no conversion runs
        QStringList shape;   // the steps after convert
    } cases[] = {
        {ImageFormatOption::compressed,
         CompressionFormat::zlib,
         true,
         true,
         {"convert", rw, "-format", "UDZO", "-imagekey", "zlib-level=9", "-puppetstrings", "-o", final},
         {"verify", "mountTest", "finish"}},
        {ImageFormatOption::compressed,
         CompressionFormat::bzip2,
         true,
         false,
         {"convert", rw, "-format", "UDBZ", "-puppetstrings", "-o", final},
         {"verify", "skipped mountTest", "finish"}},
        {ImageFormatOption::compressed,
         CompressionFormat::lzma,
         false,
         true,
         {"convert", rw, "-format", "ULMO", "-puppetstrings", "-o", final},
         {"skipped verify", "mountTest", "finish"}},
        {ImageFormatOption::compressed,
         CompressionFormat::lzfse,
         false,
         false,
         {"convert", rw, "-format", "ULFO", "-puppetstrings", "-o", final},
         {"skipped verify", "skipped mountTest", "finish"}},
        {ImageFormatOption::readOnly,
         CompressionFormat::zlib,
         true,
         true,
         {"convert", rw, "-format", "UDRO", "-puppetstrings", "-o", final},
         {"verify", "mountTest", "finish"}},
        {ImageFormatOption::readWrite,
         CompressionFormat::zlib,
         true,
         true,
         {},
         {"skipped verify", "mountTest", "finish"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.format).toStdString() + " " + rawValue(c.compression).toStdString());
        FakeHdiutil hdiutil(FakeHdiutil::Playing{});
        FakeDitto ditto;
        m_request.project.export_.imageFormat = c.format;
        m_request.project.export_.compression = c.compression;
        m_request.project.export_.verifyChecksum = c.verify;
        m_request.project.export_.mountTest = c.mountTest;
        QFile::remove(m_output);
        m_seen = {};

        const Outcome outcome = run();
        ASSERT_TRUE(outcome.result) << qPrintable(userMessage(outcome.error));

        EXPECT_EQ(outline(outcome.events), stepsThrough(BuildStep::convert) + c.shape);
        ASSERT_GE(outcome.events.size(), 2);
        EXPECT_TRUE(outcome.events.at(outcome.events.size() - 2)
                        .text()
                        .startsWith(QStringLiteral("Saved ") + m_output));
        EXPECT_EQ(outcome.events.last(), BuildEvent::progress(1.0));

        const BuildResult& result = *outcome.result;
        EXPECT_EQ(result.outputURL, m_output);
        EXPECT_EQ(result.byteSize, QFileInfo(m_output).size());
        EXPECT_GT(result.byteSize, 0);
        EXPECT_EQ(result.checksumVerified, c.verify && c.format != ImageFormatOption::readWrite
                                               ? std::optional<bool>(true)
                                               : std::nullopt);
        EXPECT_EQ(result.mountTest.has_value(), c.mountTest);
        if (result.mountTest) {
            EXPECT_TRUE(result.mountTest->passed());
        }
        ASSERT_TRUE(result.logURL);
        EXPECT_TRUE(QFileInfo(*result.logURL).isFile());

        const QString work = workFolderOf(outcome.events);
        QList<QStringList> runs = hdiutil.runs();
        for (QStringList& run : runs)
            run.replaceInStrings(work, QStringLiteral("<work>"));
        const QStringList create{"create", "-srcfolder", "<work>/staging", "-volname", "Foo",
                                 "-fs",    "HFS+",       "-format",        "UDRW",     "-size",
                                 "26m",    "-ov",        "-puppetstrings", rw};
        const QStringList attachRW{"attach",      rw,          "-mountpoint", "<work>/mnt", "-nobrowse",
                                   "-noautoopen", "-noverify", "-owners",     "on",         "-readwrite"};
        QList<QStringList> expected{create, attachRW, {"detach", "<work>/mnt"}};
        if (!c.convert.isEmpty())
            expected.append(c.convert);
        if (c.verify && c.format != ImageFormatOption::readWrite)
            expected.append({"verify", "-puppetstrings", final});
        if (c.mountTest)
            expected += QList<QStringList>{{"attach", final, "-mountpoint", "<work>/test", "-nobrowse",
                                            "-noautoopen", "-noverify", "-owners", "on", "-readonly"},
                                           {"detach", "<work>/test"}};
        // The mount test's attach runs beside the verification: either may start first.
        const auto verifyRun = std::find_if(runs.begin(), runs.end(),
                                            [](const QStringList& run) { return run.first() == "verify"; });
        if (verifyRun != runs.end() && verifyRun != runs.begin() && (verifyRun - 1)->first() == "attach" &&
            (verifyRun - 1)->contains(final))
            std::iter_swap(verifyRun, verifyRun - 1);
        EXPECT_EQ(runs, expected);
        EXPECT_EQ(ditto.runs(), (QList<QStringList>{{m_app, work + QStringLiteral("/staging/Foo.app")}}));
        expectCleanEnd(outcome, hdiutil, false, QStringLiteral("== Finishing"));
    }
}

TEST_F(DMGBuilderTest, WithTheRealRendererIconAndInspectionTheMountTestPasses) {
    FakeHdiutil hdiutil(FakeHdiutil::Playing{});
    FakeDitto ditto;
    test::FakeCodesign codesign;
    const finder::AliasRecord::FactsSource playedVolume = finder::AliasRecord::localFacts();
    m_operations = BuildOperations::standard();
    // The played volume is a plain folder, not an extraction of our disk-image tool.
    m_operations.volumeFacts = playedVolume;
    const auto inspect = m_operations.inspectMountedVolume;
    m_operations.inspectMountedVolume = [&](const QString& mountPoint, auto&&... rest) {
        m_seen = look(mountPoint);
        return inspect(mountPoint, rest...);
    };

    const Outcome outcome = run();

    ASSERT_TRUE(outcome.result) << qPrintable(userMessage(outcome.error));
    ASSERT_TRUE(outcome.result->mountTest);
    EXPECT_TRUE(outcome.result->mountTest->passed());
    EXPECT_EQ(outcome.result->mountTest->appSignatureValid, true);
    EXPECT_TRUE(m_seen.items.contains(QStringLiteral(".VolumeIcon.icns")));
    EXPECT_TRUE(m_seen.items.contains(QStringLiteral(".background/background.tiff")));
    expectCleanEnd(outcome, hdiutil, false, QStringLiteral("Mount test passed"));
}

TEST_F(DMGBuilderTest, TheFinishedVolumeHoldsTheDesignedItemsAndTheCustomIconFlag) {
    const bool attributes = platform::ExtendedAttributes::set(m_root.path(), QStringLiteral("probe"), "1");
    const struct {
        bool useAppIcon;
        bool iconFails;
        bool iconLine;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "app icon " << c.useAppIcon << ", fails " << c.iconFails);
        FakeHdiutil hdiutil(FakeHdiutil::Playing{});
        FakeDitto ditto;
        QFile::remove(m_output);
        m_request.project.applicationsItem.label = QStringLiteral("Apps/Tools");
        m_request.project.export_.useAppIconForVolume = c.useAppIcon;
        if (c.iconFails)
            m_operations.writeVolumeIcon = [](const QString&, const QString&) {
                throw FileSystemError(QStringLiteral("no icon"));
            };

        const Outcome outcome = run();
        ASSERT_TRUE(outcome.result) << qPrintable(userMessage(outcome.error));

        QStringList items{".DS_Store",
                          ".background",
                          ".background/background.tiff",
                          "Apps-Tools -> Applications",
                          "Foo.app",
                          "Foo.app/Contents",
                          "Foo.app/Contents/Info.plist",
                          "Foo.app/Contents/MacOS",
                          "Foo.app/Contents/MacOS/Foo"};
        const bool icon = c.useAppIcon && !c.iconFails;
        if (icon)
            items.insert(1, QStringLiteral(".VolumeIcon.icns"));
        EXPECT_EQ(m_seen.items, items);
        if (attributes) {
            EXPECT_EQ(m_seen.rootFinderInfo.size() == 32 && (m_seen.rootFinderInfo.at(8) & 0x04), icon);
        }
        bool iconLine = false;
        for (const BuildEvent& event : outcome.events)
            iconLine = iconLine || event.text() == QStringLiteral("Volume icon taken from the app");
        EXPECT_EQ(iconLine, c.iconLine);
        expectCleanEnd(outcome, hdiutil, false, QStringLiteral("Apps-Tools at ("));
    }
}

TEST_F(DMGBuilderTest, AFailureInAnyStepIsReportedOnceAndCleanedUp) {
    const auto failingBackground = [](const DMGProject&, const QString&) {
        throw FileSystemError(QStringLiteral("The disk is full."));
    };
    const struct {
        BuildStep step;
        const char* hdiutilFails;
        int dittoExit;
        bool backgroundFails;
        bool factsFail;
        bool folderInTheWay;
        bool keep;
    } cases[] = {
        {BuildStep::copyApp, "", 1, false, false, false, true},
        {BuildStep::background, "", 0, true, false, false, false},
        {BuildStep::createImage, "create", 0, false, false, false, true},
        {BuildStep::mount, "attach#1", 0, false, false, false, false},
        {BuildStep::finderLayout, "", 0, false, true, false, true},
        // Every attempt of the step fails; the clean-up's forced eject then succeeds.
        {BuildStep::detach, "detach#1,detach#2,detach#3,detach#4", 0, false, false, false, false},
        {BuildStep::convert, "convert", 0, false, false, false, true},
        {BuildStep::verify, "verify", 0, false, false, false, false},
        {BuildStep::mountTest, "attach#2", 0, false, false, false, true},
        {BuildStep::finish, "", 0, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kStepNames[rawValue(c.step)]);
        FakeHdiutil hdiutil(FakeHdiutil::Playing{QString::fromLatin1(c.hdiutilFails), {}});
        FakeDitto ditto(c.dittoExit);
        SetUp();
        if (c.backgroundFails)
            m_operations.writeFinderBackground = failingBackground;
        if (c.factsFail)
            m_operations.volumeFacts.item = [](const QString&) {
                return std::optional<finder::AliasRecord::ItemFacts>();
            };
        QFile::remove(m_output);
        if (c.folderInTheWay) {
            QDir().mkpath(m_output + QStringLiteral("/inside"));
            m_request.overwrite = true;
        }
        m_request.keepWorkFolderOnFailure = c.keep;

        const Outcome outcome = run();

        const BuildError* error = outcome.buildError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind(), BuildError::Kind::step);
        EXPECT_EQ(error->step(), c.step);
        EXPECT_TRUE(error->message().startsWith(title(c.step) + QStringLiteral(" failed. ")));
        // A kept folder is reported as the last event, after the failure.
        QStringList expected = stepsThrough(c.step) << QStringLiteral("✕");
        if (c.keep)
            expected << QStringLiteral("kept");
        EXPECT_EQ(outline(outcome.events), expected);
        EXPECT_EQ(outcome.events.last(),
                  c.keep ? BuildEvent::keptWorkFolder(keptFolderFor(workFolderOf(outcome.events)))
                         : BuildEvent::log(QStringLiteral("✕ ") + error->underlyingMessage()));
        if (c.folderInTheWay) {
            EXPECT_TRUE(QFileInfo(m_output + QStringLiteral("/inside")).isDir());
        }
        expectCleanEnd(outcome, hdiutil, c.keep, QStringLiteral("✕ ") + error->underlyingMessage());
        QDir(m_output).removeRecursively();
        m_request.overwrite = false;
    }
}

TEST_F(DMGBuilderTest, TheWorkFolderIsPrivateToTheUser) {
    FakeHdiutil hdiutil(FakeHdiutil::Playing{QStringLiteral("convert"), {}});
    FakeDitto ditto;
    m_request.keepWorkFolderOnFailure = true;

    const Outcome outcome = run();

    ASSERT_NE(outcome.buildError(), nullptr);
    const QString work = workFolderOf(outcome.events);
    const std::optional<QString> privateFolder = platform::UserTemporaryFolder::path();
    ASSERT_TRUE(privateFolder.has_value());
    EXPECT_EQ(QFileInfo(work).path(), *privateFolder);
    for (const QString& folder : {*privateFolder, keptFolderFor(work)}) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0) << qPrintable(folder);
        EXPECT_EQ(info.st_mode & 07777, 0700u) << qPrintable(folder);
    }
    expectCleanEnd(outcome, hdiutil, true,
                   QStringLiteral("The work folder was kept at ") + keptFolderFor(work));
}

TEST_F(DMGBuilderTest, AVolumeTheCleanUpCouldNotEjectIsReportedBeforeTheStreamEnds) {
    // The step's own tries and the clean-up's forced eject all fail.
    FakeHdiutil hdiutil(
        FakeHdiutil::Playing{QStringLiteral("detach#1,detach#2,detach#3,detach#4,detach#5"), {}});
    FakeDitto ditto;

    const Outcome outcome = run();

    ASSERT_NE(outcome.buildError(), nullptr);
    const QString work = workFolderOf(outcome.events);
    EXPECT_EQ(outline(outcome.events), stepsThrough(BuildStep::detach) << "✕"
                                                                       << "left mnt");
    EXPECT_EQ(outcome.events.last(), BuildEvent::leftBehind(work + QStringLiteral("/mnt")));
    EXPECT_EQ(hdiutil.attached(), QStringList{work + QStringLiteral("/mnt")});
    const QStringList logs = savedLogs();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs.first().contains(
        QStringLiteral("Could not eject the disk image attached at “%1/mnt”").arg(work)));
    QDir(AppFolders::logs()).removeRecursively();
    QDir(work).removeRecursively();
}

TEST_F(DMGBuilderTest, PrepareRefusesAMissingAppAnUnwritableDestinationAndAnExistingOutput) {
    const struct {
        const char* rule;
        bool appMissing;
        bool destinationMissing;
        bool outputExists;
        BuildError::Kind kind;
        QString payload;
    } cases[] = {
        {"the app is checked first", true, true, false, BuildError::Kind::appMissing, "Foo.app"},
        {"a missing folder is not writable", false, true, false, BuildError::Kind::destinationNotWritable,
         m_root.filePath("Gone")},
        {"an existing output without overwrite", false, false, true, BuildError::Kind::outputExists,
         "Foo.dmg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        FakeHdiutil hdiutil(FakeHdiutil::Playing{});
        FakeDitto ditto;
        SetUp();
        if (c.appMissing)
            m_request.appURL = m_root.filePath(QStringLiteral("Source/Missing/Foo.app"));
        if (c.destinationMissing)
            m_request.outputURL = m_root.filePath(QStringLiteral("Gone/Foo.dmg"));
        if (c.outputExists)
            writeFile(m_output, "earlier image");

        const Outcome outcome = run();

        const BuildError* error = outcome.buildError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(error->payload(), c.payload);
        EXPECT_EQ(outline(outcome.events), QStringList{QStringLiteral("prepare")}) << "no ✕ line";
        EXPECT_TRUE(hdiutil.runs().isEmpty());
        EXPECT_TRUE(ditto.runs().isEmpty());
        if (c.outputExists) {
            QFile earlier(m_output);
            ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
            EXPECT_EQ(earlier.readAll(), QByteArray("earlier image"));
            QFile::remove(m_output);
        }
        expectCleanEnd(outcome, hdiutil, false, QStringLiteral("== Preparing work folder"));
    }
}

TEST_F(DMGBuilderTest, AFileThatAppearsAtTheOutputDuringTheBuildIsKeptUnlessOverwriting) {
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "keep");
        FakeHdiutil hdiutil(FakeHdiutil::Playing{});
        FakeDitto ditto;
        QFile::remove(m_output);
        m_request.overwrite = overwrite;
        const auto inspect = m_operations.inspectMountedVolume;
        m_operations.inspectMountedVolume = [&](auto&&... arguments) {
            writeFile(m_output, "someone else's");
            return inspect(arguments...);
        };

        const Outcome outcome = run();
        m_operations.inspectMountedVolume = inspect;

        QFile file(m_output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (overwrite) {
            EXPECT_TRUE(outcome.result);
            EXPECT_NE(file.readAll(), QByteArray("someone else's"));
        } else {
            const BuildError* error = outcome.buildError();
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->kind(), BuildError::Kind::outputExists);
            EXPECT_EQ(file.readAll(), QByteArray("someone else's"));
            EXPECT_EQ(outline(outcome.events).last(), QStringLiteral("finish"));
        }
        expectCleanEnd(outcome, hdiutil, false, QStringLiteral("== Finishing"));
    }
}

TEST_F(DMGBuilderTest, EqualNamesAreRefusedBeforeAnythingHappens) {
    FakeHdiutil hdiutil(FakeHdiutil::Playing{});
    m_request.project.appItem.label = QStringLiteral("Setup.app");
    m_request.project.applicationsItem.label = QStringLiteral("setup.APP");

    const Outcome outcome = run();

    const BuildError* error = outcome.buildError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), BuildError::Kind::sameNames);
    EXPECT_TRUE(outcome.events.isEmpty());
    EXPECT_TRUE(savedLogs().isEmpty());
    EXPECT_TRUE(hdiutil.runs().isEmpty());
}

TEST_F(DMGBuilderTest, ACancelledBuildStopsWhereItIsAndLeavesNothingBehind) {
    FakeHdiutil hdiutil(FakeHdiutil::Playing{});
    const CancellationToken cancelled;
    cancelled.cancel();
    m_request.keepWorkFolderOnFailure = true;

    const Outcome before = run(cancelled);
    EXPECT_TRUE(before.cancelled());
    EXPECT_EQ(before.events, QList<BuildEvent>{BuildEvent::log(QStringLiteral("Canceled by user"))});
    expectCleanEnd(before, hdiutil, false, QStringLiteral("Canceled by user"));

    const struct {
        BuildStep step;
        const char* slowHdiutil;
        const char* verb;
        int verbRuns;
    } cases[] = {
        {BuildStep::copyApp, "", "ditto", 1},
        {BuildStep::createImage, "create", "create", 1},
        {BuildStep::mount, "attach#1", "attach", 1},
        {BuildStep::detach, "detach#1", "detach", 1},
        {BuildStep::convert, "convert", "convert", 1},
        {BuildStep::verify, "verify", "verify", 1},
        {BuildStep::mountTest, "detach#2", "detach", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kStepNames[rawValue(c.step)]);
        FakeHdiutil slow(FakeHdiutil::Playing{{}, QString::fromLatin1(c.slowHdiutil)});
        const bool slowDitto = c.step == BuildStep::copyApp;
        FakeDitto ditto(0, slowDitto);
        QFile::remove(m_output);

        const Outcome outcome = runCancelledDuring(c.step, [&] {
            if (slowDitto)
                return !ditto.runs().isEmpty();
            int runs = 0;
            for (const QStringList& run : slow.runs())
                runs += run.first() == QLatin1String(c.verb) ? 1 : 0;
            // A slow attach mounts first and then takes its time, as a real one does.
            return runs >= c.verbRuns && (c.step != BuildStep::mount || !slow.attached().isEmpty());
        });

        EXPECT_TRUE(outcome.cancelled()) << qPrintable(userMessage(outcome.error));
        EXPECT_EQ(outline(outcome.events), stepsThrough(c.step) << QStringLiteral("canceled"));
        EXPECT_FALSE(QFileInfo::exists(m_output));
        expectCleanEnd(outcome, slow, false, QStringLiteral("Canceled by user"));
    }
}

} // namespace
} // namespace vantle
