#include "DMGEngine/ProcessRunner.h"

#include "DMGEngine/FakeTools.h"
#include "DMGEngine/ProcessError.h"
#include "DMGEngine/ProcessLaunchError.h"
#include "Platform/CancellationError.h"
#include "Platform/ProcessOwner.h"
#include "Support/DeathTestFolder.h"
#include "Support/ScopedEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace vantle {
namespace {

using test::ScriptedTool;

ProcessResult runScripted(const QStringList& steps, QStringList* lines,
                          const CancellationToken& cancellation = CancellationToken()) {
    return ProcessRunner::run(
        ScriptedTool::toolPath(), steps, [lines](const QString& line) { lines->append(line); }, cancellation);
}

bool processEndedNow(const QString& pidFile) {
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = file.readAll().trimmed();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

// Whether a process has ended (gone, or only waiting to be reaped by someone else). A killed
// process closes its files a moment before it turns into a zombie, so allow it that moment.
bool processEnded(const QString& pidFile) {
    for (int look = 0; look < 200; ++look) {
        if (processEndedNow(pidFile))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct OutputCase {
    const char* rule;
    QStringList steps;
    QStringList lines;
    QString stdout;
    QString stderr;
    QString combined;
    qint32 status;
    // Lines of the two streams may reach the callback in either order.
    bool acrossStreams = false;
};

TEST(ProcessRunner, CutsEachStreamIntoLinesAndKeepsItWhole) {
    const QString replacement(QChar(0xFFFD));
    const OutputCase cases[] = {
        {"an unterminated last line comes after the exit",
         {"out:one\\ntwo"},
         {"one", "two"},
         "one\ntwo",
         "",
         "one\ntwo",
         0},
        {"a carriage return stays", {"out:a\\r\\nb\\n"}, {"a\r", "b"}, "a\r\nb\n", "", "a\r\nb\n", 0},
        {"two line feeds give an empty line",
         {"out:a\\n\\nb\\n"},
         {"a", "", "b"},
         "a\n\nb\n",
         "",
         "a\n\nb\n",
         0},
        {"silence", {}, {}, "", "", "", 0},
        {"only standard error", {"err:oops\\n"}, {"oops"}, "", "oops\n", "oops\n", 0},
        {"both streams", {"out:o\\n", "pause:50", "err:e"}, {"e", "o"}, "o\n", "e", "o\n\ne", 0, true},
        {"a partial line is never joined to the other stream",
         {"out:part", "pause:100", "err:warn\\n", "pause:100", "out:ial\\n"},
         {"partial", "warn"},
         "partial\n",
         "warn\n",
         "partial\n\nwarn\n",
         0,
         true},
        {"invalid UTF-8 is repaired",
         {"out:a\\xffb\\n"},
         {"a" + replacement + "b"},
         "a" + replacement + "b\n",
         "",
         "a" + replacement + "b\n",
         0},
        {"a character split across two writes",
         {"out:caf\\xc3", "pause:100", "out:\\xa9\\n"},
         {"café"},
         "café\n",
         "",
         "café\n",
         0},
        {"a failing status is returned", {"err:bad\\n", "exit:3"}, {"bad"}, "", "bad\n", "bad\n", 3},
        {"a tool killed by a signal reports the signal", {"signal:9"}, {}, "", "", "", SIGKILL},
    };
    ScriptedTool tool;
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.rule);
        QStringList lines;
        const ProcessResult result = runScripted(c.steps, &lines);
        if (c.acrossStreams)
            lines.sort();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(result.stdout, c.stdout);
        EXPECT_EQ(result.stderr, c.stderr);
        EXPECT_EQ(result.combined(), c.combined);
        EXPECT_EQ(result.status, c.status);
    }
}

TEST(ProcessRunner, AToolKilledByASignalIsToldApartFromItsExitCode) {
    ScriptedTool tool;
    QStringList lines;
    EXPECT_FALSE(runScripted({"exit:9"}, &lines).signaled);
    EXPECT_TRUE(runScripted({"signal:9"}, &lines).signaled);
    try {
        ProcessRunner::runChecked(ScriptedTool::toolPath(), {"err:working\\n", "signal:9"}, {},
                                  CancellationToken());
        ADD_FAILURE() << "a killed tool is a failure";
    } catch (const ProcessError& error) {
        EXPECT_TRUE(error.signaled());
        EXPECT_EQ(error.message(), QStringLiteral("%1 was stopped by signal 9 (Killed): working")
                                       .arg(QFileInfo(ScriptedTool::toolPath()).fileName()));
    }
}

TEST(ProcessRunner, TheToolGetsAFixedEnvironmentAndItsArgumentsVerbatim) {
    ScriptedTool tool;
    test::ScopedEnvironment locale("LC_ALL", QStringLiteral("C"));
    test::ScopedEnvironment probe("VANTLE_PROBE", QStringLiteral("kept"));
    const QString shellText = QStringLiteral("$HOME; rm -rf x `y` \"q\" 'z' * | more");

    QStringList lines;
    const ProcessResult result =
        runScripted({"env:LC_ALL", "env:VANTLE_PROBE", "stdin", "fds", "echo:" + shellText, "echo:"}, &lines);

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(lines,
              (QStringList{"LC_ALL=en_US.UTF-8", "VANTLE_PROBE=kept", "stdin=null", "fds=0", shellText, ""}));
}

// A tool dies with its parent (a parent-death signal), which must be us, from whichever thread
// it was started.
TEST(ProcessRunner, TheToolsParentIsTheApplication) {
    ScriptedTool tool;
    QStringList lines;
    std::thread([&] { runScripted({"ppid"}, &lines); }).join();
    EXPECT_EQ(lines, QStringList{QStringLiteral("ppid=%1").arg(::getpid())});
}

// What a tool makes for the application (an attachment) ends with it: every tool is told who the
// application is, never who some other program said it was.
TEST(ProcessRunner, TheToolIsToldTheApplicationItRunsFor) {
    ScriptedTool tool;
    test::ScopedEnvironment inherited(platform::kApplicationOwnerVariable,
                                      QStringLiteral("1-2-someone-else"));
    QStringList lines;
    std::thread([&] { runScripted({"env:VANTLE_ATTACHMENT_OWNER"}, &lines); }).join();
    EXPECT_EQ(lines, QStringList{QStringLiteral("VANTLE_ATTACHMENT_OWNER=") +
                                 platform::ProcessOwner::current().stamp()});
}

// Secrets go to one run through its environment, never its arguments; the fixed locale stays.
TEST(ProcessRunner, APerRunEnvironmentAddsToTheInheritedOne) {
    ScriptedTool tool;
    test::ScopedEnvironment probe("VANTLE_PROBE", QStringLiteral("inherited"));
    const ProcessResult result = ProcessRunner::run(
        ScriptedTool::toolPath(), {"env:VANTLE_SECRET", "env:VANTLE_PROBE", "env:LC_ALL", "env:HOME"}, {},
        CancellationToken(),
        {{"VANTLE_SECRET", "s3cret word"}, {"VANTLE_PROBE", "replaced"}, {"LC_ALL", "C"}});
    EXPECT_EQ(result.stdout,
              QStringLiteral("VANTLE_SECRET=s3cret word\nVANTLE_PROBE=replaced\nLC_ALL=en_US.UTF-8\nHOME=") +
                  qEnvironmentVariable("HOME") + QStringLiteral("\n"));
    // The next run without it does not see it.
    EXPECT_EQ(
        ProcessRunner::run(ScriptedTool::toolPath(), {"env:VANTLE_SECRET"}, {}, CancellationToken()).stdout,
        "VANTLE_SECRET unset\n");
}

TEST(ProcessRunner, ReadsLargeOutputOnBothStreamsWithoutStalling) {
    ScriptedTool tool;
    constexpr int kBytes = 3 * 1024 * 1024; // many times a pipe's buffer, in 64-byte lines
    qsizetype lineCount = 0;
    const ProcessResult result = ProcessRunner::run(
        ScriptedTool::toolPath(),
        {QStringLiteral("flood-err:%1").arg(kBytes), QStringLiteral("flood-out:%1").arg(kBytes)},
        [&lineCount](const QString& line) {
            ASSERT_EQ(line.size(), 63);
            ++lineCount;
        },
        CancellationToken());
    EXPECT_EQ(result.stdout.size(), kBytes);
    EXPECT_EQ(result.stderr.size(), kBytes);
    EXPECT_EQ(lineCount, 2 * kBytes / 64);
}

TEST(ProcessRunner, AToolThatCannotStartThrowsTheLaunchError) {
    QTemporaryDir folder;
    const QString notExecutable = folder.filePath(QStringLiteral("plain-file"));
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();

    for (const QString& path : {QStringLiteral("/usr/bin/vantle-no-such-tool"), notExecutable}) {
        SCOPED_TRACE(path.toStdString());
        QStringList lines;
        EXPECT_THROW(
            ProcessRunner::run(
                path, {}, [&lines](const QString& line) { lines.append(line); }, CancellationToken()),
            ProcessLaunchError);
        EXPECT_TRUE(lines.isEmpty());
    }
}

TEST(ProcessRunner, ACancelledCallerStartsNothing) {
    ScriptedTool tool;
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    CancellationToken cancellation;
    cancellation.cancel();

    QStringList lines;
    EXPECT_THROW(runScripted({"pidfile:" + pidFile}, &lines, cancellation), CancellationError);
    EXPECT_FALSE(QFile::exists(pidFile));
}

TEST(ProcessRunner, CancellingTerminatesTheToolAndDeliversWhatItStillWrote) {
    ScriptedTool tool;
    CancellationToken cancellation;
    QStringList lines;
    EXPECT_THROW(ProcessRunner::run(
                     ScriptedTool::toolPath(), {"on-term:cleaning up\\nbye", "out:started\\n", "pause:30000"},
                     [&](const QString& line) {
                         lines.append(line);
                         if (line == QLatin1String("started"))
                             cancellation.cancel();
                     },
                     cancellation),
                 CancellationError);
    EXPECT_EQ(lines, (QStringList{"started", "cleaning up", "bye"}));
}

TEST(ProcessRunner, AToolThatIgnoresTerminationIsKilledAfterTheGrace) {
    ScriptedTool tool;
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    CancellationToken cancellation;
    QStringList lines;
    EXPECT_THROW(
        ProcessRunner::run(
            ScriptedTool::toolPath(),
            {"ignore-term", "pidfile:" + pidFile, "out:started\\n", "pause:10000", "out:still running\\n"},
            [&](const QString& line) {
                lines.append(line);
                cancellation.cancel();
            },
            cancellation),
        CancellationError);
    EXPECT_EQ(lines, QStringList{"started"});
    EXPECT_TRUE(processEnded(pidFile));
}

TEST(ProcessRunner, NothingTheToolStartedIsLeftHoldingItsOutput) {
    ScriptedTool tool;
    QTemporaryDir folder;
    const QString holderFile = folder.filePath(QStringLiteral("holder"));
    QStringList lines;
    const ProcessResult result = runScripted({"holder:10000:" + holderFile, "out:done\\n"}, &lines);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(lines, QStringList{"done"});
    EXPECT_TRUE(processEnded(holderFile));
}

TEST(ProcessRunner, ACallbackThatThrowsEndsTheTool) {
    ScriptedTool tool;
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    EXPECT_THROW(ProcessRunner::run(
                     ScriptedTool::toolPath(), {"pidfile:" + pidFile, "out:first\\n", "pause:60000"},
                     [](const QString&) { throw std::runtime_error("stop"); }, CancellationToken()),
                 std::runtime_error);
    EXPECT_TRUE(processEnded(pidFile));
}

// The application killed outright (no quit, no cancellation) must not leave a tool running on its
// own, still writing into folders nobody will remove.
TEST(ProcessRunnerDeathTest, AToolEndsWhenTheApplicationDiesWithoutEndingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs this body again in a new process: it writes where this one looks, and
    // finds the scripted tool this one made.
    const test::DeathTestFolder folder;
    std::optional<ScriptedTool> tool;
    if (!folder.isSecondRun())
        tool.emplace();
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    EXPECT_EXIT(
        {
            // A worker starts the tool, as a build does; the process dies while it runs.
            std::thread worker([&] {
                try {
                    ProcessRunner::run(ScriptedTool::toolPath(), {"pidfile:" + pidFile, "pause:60000"}, {},
                                       CancellationToken());
                } catch (...) {
                }
            });
            for (int look = 0; look < 1000 && QFileInfo(pidFile).size() == 0; ++look)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(::getpid(), SIGKILL);
            worker.join();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_GT(QFileInfo(pidFile).size(), 0);
    EXPECT_TRUE(processEnded(pidFile));
}

} // namespace
} // namespace vantle
