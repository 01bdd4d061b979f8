#include "Persistence/ProjectPackage.h"

#include "Persistence/ProjectDocument.h"
#include "PersistenceTestSupport.h"
#include "Platform/ProcessOwner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle {
namespace {

using testing::entries;
using testing::writeFile;

QImage noPreview(const DMGProject&) {
    return {};
}

DMGProject named(const QString& name) {
    DMGProject project;
    project.name = name;
    return project;
}

// Run by the tests below in a process of its own, which they may let the kernel kill half-way.
TEST(ProjectPackageChild, DISABLED_SavesWhatTheParentAsks) {
    const QString package = qEnvironmentVariable("VANTLE_TEST_PACKAGE");
    if (package.isEmpty())
        GTEST_SKIP();
    ProjectPackage files =
        ProjectDocument::write(named(qEnvironmentVariable("VANTLE_TEST_PROJECT_NAME")), noPreview);
    files.assetFiles.insert(QStringLiteral("large.png"), QByteArray(4 << 20, 'x'));
    const rlim_t limit = qEnvironmentVariable("VANTLE_TEST_FILE_SIZE_LIMIT").toULongLong();
    if (limit > 0) {
        // A file written past the limit gets SIGXFSZ, which ends the process as a kill would.
        const struct rlimit noCore { 0, 0 };
        const struct rlimit fileSize { limit, limit };
        ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &fileSize), 0);
    }
    files.writeTo(package);
}

struct ChildEnd {
    QProcess::ExitStatus status;
    int code; // the exit code, or the signal that ended it
    QString output;
};

// Starts saving a project named `name` into `package` in another process. `fileSizeLimit` (bytes)
// kills it in the middle of the save; `asOwnerOnly` takes the superuser's power to ignore
// permissions; `injections` (strace's "inject=" expressions) fail, stop or kill its renames.
void startSaveInAnotherProcess(QProcess& child, const QString& package, const QString& name,
                               qint64 fileSizeLimit, bool asOwnerOnly, const QStringList& injections = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTLE_TEST_PACKAGE"), package);
    environment.insert(QStringLiteral("VANTLE_TEST_PROJECT_NAME"), name);
    environment.insert(QStringLiteral("VANTLE_TEST_FILE_SIZE_LIMIT"), QString::number(fileSizeLimit));
    QString program = QCoreApplication::applicationFilePath();
    QStringList arguments{QStringLiteral("--gtest_filter=ProjectPackageChild.*"),
                          QStringLiteral("--gtest_also_run_disabled_tests")};
    if (asOwnerOnly && ::geteuid() == 0) {
        arguments =
            QStringList{QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner"), program} +
            arguments;
        program = QStringLiteral("setpriv");
    }
    if (!injections.isEmpty()) {
        QStringList traced{QStringLiteral("-f"), QStringLiteral("-qq"),
                           QStringLiteral("-o"), QStringLiteral("/dev/null"),
                           QStringLiteral("-e"), QStringLiteral("trace=rename,renameat,renameat2")};
        for (const QString& injection : injections)
            traced << QStringLiteral("-e") << injection;
        arguments = traced + QStringList{program} + arguments;
        program = QStringLiteral("strace");
    }
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
}

ChildEnd endOf(QProcess& child) {
    child.waitForFinished(60000);
    return {child.exitStatus(), child.exitCode(), QString::fromLocal8Bit(child.readAll())};
}

ChildEnd saveInAnotherProcess(const QString& package, const QString& name, qint64 fileSizeLimit,
                              bool asOwnerOnly, const QStringList& injections = {}) {
    QProcess child;
    startSaveInAnotherProcess(child, package, name, fileSizeLimit, asOwnerOnly, injections);
    return endOf(child);
}

// A save that finds no exchange of two names (renameat2 fails) and is killed just before its
// second rename, which moves the new package in: the old one is left aside, nothing at the name.
const QStringList kKilledBetweenItsMoves{QStringLiteral("inject=renameat2:error=EINVAL"),
                                         QStringLiteral("inject=rename:signal=KILL:when=2")};

bool canInjectIntoRenames() {
#if defined(__x86_64__)
    return !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty();
#else
    return false; // the renames are named as x86-64's system calls
#endif
}

// Sets when a package was written as its "project.json" (else its folder) records it.
void setWrittenSecondsAgo(const QString& package, int seconds) {
    const QString json = package + QStringLiteral("/project.json");
    const QString dated = QFileInfo(json).isFile() ? json : package;
    const struct timespec when[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dated).constData(), when, 0), 0) << dated.toStdString();
}

// The name a save gives the package it moves aside, in this version's form or the earlier one's.
QString asideName(const QString& package, const QString& owner, const QString& random,
                  bool earlierForm = false) {
    if (earlierForm)
        return QStringLiteral(".%1.%2.%3.old").arg(package.left(64), owner, random);
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(package.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    return QStringLiteral(".%1.%2.%3.%4.old").arg(package, owner, random, digest);
}

class ProjectPackageTest : public ::testing::Test {
protected:
    const platform::ProcessOwner self = platform::ProcessOwner::current();
    // Same pid, later start: the pid was taken by another process, the owner is gone.
    const QString gone = platform::ProcessOwner{self.pid, self.startTime + 1, self.bootID}.stamp();
    // Another boot: gone with a power cut, or another machine sharing the folder.
    const QString elsewhere = platform::ProcessOwner{self.pid, self.startTime + 1,
                                                     QStringLiteral("00000000-1111-2222-3333-444444444444")}
                                  .stamp();

    QTemporaryDir root;
    QString package = root.filePath(QStringLiteral("Installer.vantle"));
};

TEST_F(ProjectPackageTest, ASaveKilledHalfWayKeepsThePackageAndTheNextSaveRemovesWhatItLeft) {
    ProjectDocument::save(named(QStringLiteral("Before")), package, noPreview);

    const ChildEnd killed = saveInAnotherProcess(package, QStringLiteral("Killed"), 1 << 20, false);
    ASSERT_EQ(killed.status, QProcess::CrashExit) << killed.output.toStdString();
    EXPECT_EQ(killed.code, SIGXFSZ);
    // What the killed save was writing, named after its owner.
    const QStringList left = entries(root.path());
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    EXPECT_TRUE(left.first().startsWith(QStringLiteral(".Installer.vantle.")) &&
                left.first().endsWith(QStringLiteral(".saving")))
        << left.first().toStdString();
    EXPECT_EQ(ProjectDocument::read(package).name, QStringLiteral("Before"));

    ProjectDocument::save(named(QStringLiteral("After")), package, noPreview);
    EXPECT_EQ(entries(root.path()).join(u' '), QStringLiteral("Installer.vantle"));
    EXPECT_EQ(ProjectDocument::read(package).name, QStringLiteral("After"));
}

// On a file system without the exchange of two names (NFS, SMB, FUSE) a save moves the old
// package aside and then the new one in. Killed between the two, it leaves the project's only
// whole copy aside: the next save into the folder, even of another project, puts it back.
TEST_F(ProjectPackageTest, ASaveKilledBetweenItsTwoMovesLeavesTheOldPackageToBePutBack) {
    if (!canInjectIntoRenames())
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it), or not on x86-64";
    ProjectDocument::save(named(QStringLiteral("Before")), package, noPreview);

    // renameat2 is the exchange; rename the moves aside and in.
    saveInAnotherProcess(package, QStringLiteral("Killed"), 0, false, kKilledBetweenItsMoves);
    const QStringList left = entries(root.path());
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    EXPECT_EQ(left.filter(QRegularExpression(QStringLiteral("^\\.Installer\\.vantle\\..*\\.old$"))).size(),
              1);
    EXPECT_EQ(left.filter(QRegularExpression(QStringLiteral("^\\.Installer\\.vantle\\..*\\.saving$"))).size(),
              1);

    ProjectDocument::save(named(QStringLiteral("Other")), root.filePath(QStringLiteral("Other.vantle")),
                          noPreview);
    EXPECT_EQ(entries(root.path()).join(u' '), QStringLiteral("Installer.vantle Other.vantle"));
    EXPECT_EQ(ProjectDocument::read(package).name, QStringLiteral("Before"));
}

// Killed between its two moves, a save leaves nothing at the package's name: opening the package,
// or reading it for the recent projects, puts the old one back first, before any other save.
TEST_F(ProjectPackageTest, APackageASaveKilledBetweenItsMovesLeftAsideIsPutBackToBeRead) {
    if (!canInjectIntoRenames())
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it), or not on x86-64";
    const std::function<QString(const QString&)> readers[] = {
        [](const QString& path) { return ProjectDocument::read(path).name; },
        [](const QString& path) {
            const std::optional<ProjectSummary> summary = ProjectDocument::summary(path);
            return summary ? summary->name : QStringLiteral("no summary");
        },
    };
    for (const auto& read : readers) {
        QTemporaryDir folder;
        const QString killedPackage = folder.filePath(QStringLiteral("Installer.vantle"));
        ProjectDocument::save(named(QStringLiteral("Before")), killedPackage, noPreview);
        saveInAnotherProcess(killedPackage, QStringLiteral("Killed"), 0, false, kKilledBetweenItsMoves);
        ASSERT_FALSE(QFileInfo::exists(killedPackage)) << entries(folder.path()).join(u' ').toStdString();

        EXPECT_EQ(read(killedPackage + QLatin1Char('/')), QStringLiteral("Before"));
        const QStringList left = entries(folder.path());
        EXPECT_TRUE(left.contains(QStringLiteral("Installer.vantle")));
        EXPECT_TRUE(left.filter(QRegularExpression(QStringLiteral("\\.old$"))).isEmpty())
            << left.join(u' ').toStdString();
    }
}

TEST_F(ProjectPackageTest, OnlyTheHiddenFoldersOfSavesWhoseOwnerIsGoneAreRemoved) {
    const struct {
        QString name;
        bool folder;
        bool removed;
    } cases[] = {
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.saving").arg(gone), true, true},
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.old").arg(gone), true,
         true}, // its package is there, newer
        {QStringLiteral(".Other.vantle.%1.ba9876543210.saving").arg(gone), true, true},
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.saving").arg(self.stamp()), true,
         false}, // still saving
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.saving").arg(elsewhere), true, false},
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.old").arg(elsewhere), true,
         true}, // a copy as any other: older than its package
        {QStringLiteral(".Installer.vantle.%1.fedcba987654.saving").arg(gone), false, false}, // not a folder
        {QStringLiteral(".Installer.vantle.0123456789ab.saving"), true, false},             // no owner to ask
        {QStringLiteral("Installer.vantle.%1.0123456789ab.saving").arg(gone), true, false}, // not hidden
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.saving.txt").arg(gone), true, false},
    };
    ProjectDocument::save(named(QStringLiteral("Before")), package, noPreview);
    for (const auto& c : cases) {
        if (c.folder)
            writeFile(root.filePath(c.name + QStringLiteral("/Assets/a.png")), "bytes");
        else
            writeFile(root.filePath(c.name), "bytes");
        if (c.name.endsWith(QStringLiteral(".old")))
            setWrittenSecondsAgo(root.filePath(c.name), 3600);
    }
    ProjectDocument::save(named(QStringLiteral("Saved")), package, noPreview);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(root.filePath(c.name)), !c.removed) << c.name.toStdString();
    EXPECT_EQ(ProjectDocument::read(package).name, QStringLiteral("Saved"));
}

// A package moved aside by a save that stopped before the new one took its name is the project's
// only whole copy: it goes back to its name, never away, whoever's save it was, unless that save
// still runs here or the name it was given is cut short and cannot say which package it was.
TEST_F(ProjectPackageTest, AnOldPackageWithNothingAtItsNameIsPutBack) {
    const QString longName = QString(70, u'L') + QStringLiteral(".vantle");
    const struct {
        const char* what;
        QString package;
        QString owner;
        bool putBack;
        bool savingKept;
    } cases[] = {
        {"a save killed here", QStringLiteral("Gone.vantle"), gone, true, false},
        {"a save of another boot", QStringLiteral("Elsewhere.vantle"), elsewhere, true, true},
        {"a save still running", QStringLiteral("Running.vantle"), self.stamp(), false, true},
        {"a name cut short", longName, gone, false, true},
    };
    const auto sibling = [&](const QString& package, const QString& owner, const char* purpose) {
        return root.filePath(
            QStringLiteral(".%1.%2.0123456789ab.%3").arg(package.left(64), owner, QLatin1String(purpose)));
    };
    for (const auto& c : cases) {
        const QString aside = sibling(c.package, c.owner, "old");
        ProjectDocument::save(named(QLatin1String(c.what)), root.filePath(c.package), noPreview);
        ASSERT_TRUE(QDir().rename(root.filePath(c.package), aside));
        writeFile(sibling(c.package, c.owner, "saving") + QStringLiteral("/project.json"), "{\"half\":");
    }
    ProjectPackage::removeAbandonedSaves(root.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QFileInfo::exists(sibling(c.package, c.owner, "old")), !c.putBack);
        EXPECT_EQ(QFileInfo::exists(sibling(c.package, c.owner, "saving")), c.savingKept);
        if (c.putBack)
            EXPECT_EQ(ProjectDocument::read(root.filePath(c.package)).name, QLatin1String(c.what));
        else
            EXPECT_FALSE(QFileInfo::exists(root.filePath(c.package)));
    }
}

// Of the copies that stopped saves moved aside, the newest that reads as a project goes back where
// nothing is, whatever order the folder lists them in; none while a save of the package may still
// be between its moves. A copy goes only once the package at its name is newer: a save never
// deletes a copy newer than what it replaces. Put back by opening the package or by a save of
// another one beside it.
TEST_F(ProjectPackageTest, TheNewestWholeCopyGoesBackAndNoNewerCopyIsLost) {
    const QString running = self.stamp();
    struct Copy {
        QString label; // the project's name inside
        QString owner;
        int secondsAgo;
        bool whole = true;
        bool earlierForm = false;
    };
    // Each copy's name takes its place's random part: the first "aaaaaaaaaaaa", the second
    // "bbbbbbbbbbbb", so swapping two copies swaps their order in the listing.
    const struct {
        const char* what;
        std::optional<std::pair<QString, int>> atName; // the package there and its age
        std::vector<Copy> copies;
        std::optional<QString> back; // what reads at the name then
        QStringList left;            // the copies left after the next save of the package
    } cases[] = {
        {"two dead copies, the older first",
         std::nullopt,
         {{"Older", gone, 7200}, {"Newer", gone, 3600}},
         QStringLiteral("Newer"),
         {}},
        {"two dead copies, the newer first",
         std::nullopt,
         {{"Newer", gone, 3600}, {"Older", gone, 7200}},
         QStringLiteral("Newer"),
         {}},
        {"a damaged copy newer than a whole one",
         std::nullopt,
         {{"Damaged", gone, 3600, false}, {"Whole", gone, 7200}},
         QStringLiteral("Whole"),
         {"Damaged"}},
        {"a copy of a save still running",
         std::nullopt,
         {{"Running", running, 3600}, {"Other boot", elsewhere, 7200}},
         std::nullopt,
         {"Running", "Other boot"}},
        {"another boot's copy",
         std::nullopt,
         {{"Other boot", elsewhere, 3600}},
         QStringLiteral("Other boot"),
         {}},
        {"an earlier version's copy, newer",
         std::nullopt,
         {{"Earlier form", gone, 3600, true, true}, {"Older", gone, 7200}},
         QStringLiteral("Earlier form"),
         {}},
        {"a copy newer than the package",
         std::pair{QStringLiteral("Current"), 7200},
         {{"Newer", gone, 3600}},
         QStringLiteral("Current"),
         {"Newer"}},
        {"another boot's copy older than the package",
         std::pair{QStringLiteral("Current"), 3600},
         {{"Older", elsewhere, 7200}},
         QStringLiteral("Current"),
         {}},
    };
    const QString name = QStringLiteral("Installer.vantle");
    // Copies named as this version names them, and as earlier ones did.
    for (const bool earlierForms : {false, true}) {
        for (const bool byOpening : {true, false}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.what) + (byOpening ? ", opened" : ", a save beside") +
                             (earlierForms ? ", earlier names" : ""));
                QTemporaryDir folder;
                const QString target = folder.filePath(name);
                // Written elsewhere and moved in: a save beside them would judge them already.
                QTemporaryDir elsewhereFolder;
                const auto writeInto = [&](const QString& label, const QString& path, int secondsAgo,
                                           bool whole) {
                    const QString written = elsewhereFolder.filePath(label);
                    ProjectDocument::save(named(label), written, noPreview);
                    if (!whole) {
                        ASSERT_TRUE(QFile::resize(written + QStringLiteral("/project.json"), 9));
                    }
                    setWrittenSecondsAgo(written, secondsAgo);
                    ASSERT_TRUE(QDir().rename(written, path));
                };
                QMap<QString, QString> asides;
                for (const Copy& copy : c.copies) {
                    const QString random =
                        asides.isEmpty() ? QStringLiteral("aaaaaaaaaaaa") : QStringLiteral("bbbbbbbbbbbb");
                    const QString aside = folder.filePath(
                        asideName(name, copy.owner, random, copy.earlierForm || earlierForms));
                    writeInto(copy.label, aside, copy.secondsAgo, copy.whole);
                    asides.insert(copy.label, aside);
                }
                if (c.atName)
                    writeInto(c.atName->first, target, c.atName->second, true);

                if (!byOpening) {
                    ProjectDocument::save(named(QStringLiteral("Beside")),
                                          folder.filePath(QStringLiteral("Beside.vantle")), noPreview);
                    EXPECT_EQ(QFileInfo::exists(target), c.back.has_value());
                }
                std::optional<QString> read;
                try {
                    read = ProjectDocument::read(target).name;
                } catch (const ProjectDocument::FormatError& error) {
                    EXPECT_EQ(error.kind(), ProjectDocument::FormatError::Kind::missingProject);
                }
                EXPECT_EQ(read, c.back);

                ProjectDocument::save(named(QStringLiteral("Saved")), target, noPreview);
                for (auto it = asides.cbegin(); it != asides.cend(); ++it)
                    EXPECT_EQ(QFileInfo::exists(it.value()), c.left.contains(it.key()))
                        << it.key().toStdString();
            }
        }
    }
}

// The same rule with a real save: another process stopped between moving the package
// aside and the new one in. Opening then takes no copy (it would take the name the stopped save is
// about to move its new package to), and the save, resumed, ends well.
TEST_F(ProjectPackageTest, OpeningWhileAnotherProcessIsBetweenItsMovesTakesNoCopy) {
    if (!canInjectIntoRenames())
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it), or not on x86-64";
    ProjectDocument::save(named(QStringLiteral("Before")), package, noPreview);
    setWrittenSecondsAgo(package, 7200);
    // Left by an earlier version in another boot, newer than the package, so the save keeps it.
    const QString otherBoot = root.filePath(asideName(
        QStringLiteral("Installer.vantle"),
        platform::ProcessOwner{1, 1, QStringLiteral("00000000-1111-2222-3333-444444444444")}.stamp(),
        QStringLiteral("aaaaaaaaaaaa"), true));
    ProjectDocument::save(named(QStringLiteral("Other boot")), otherBoot, noPreview);
    setWrittenSecondsAgo(otherBoot, 3600);

    // Stopped on its return from the first rename, the move aside.
    QProcess child;
    startSaveInAnotherProcess(child, package, QStringLiteral("Child"), 0, false,
                              {QStringLiteral("inject=renameat2:error=EINVAL"),
                               QStringLiteral("inject=rename:signal=STOP:when=1")});
    static const QRegularExpression childsCopy(QStringLiteral("^\\.Installer\\.vantle\\.([0-9]+)-.*\\.old$"));
    qint64 stopped = 0;
    for (int wait = 0; wait < 3000 && stopped == 0; ++wait) {
        for (const QString& entry : entries(root.path()))
            if (const QRegularExpressionMatch match = childsCopy.match(entry);
                match.hasMatch() && root.filePath(entry) != otherBoot)
                stopped = match.captured(1).toLongLong();
        QThread::msleep(10);
    }
    ASSERT_NE(stopped, 0) << entries(root.path()).join(u' ').toStdString();
    ASSERT_FALSE(QFileInfo::exists(package));

    EXPECT_THROW(ProjectDocument::read(package), ProjectDocument::FormatError);
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_TRUE(QFileInfo::exists(otherBoot));

    ::kill(pid_t(stopped), SIGCONT);
    const ChildEnd saved = endOf(child);
    ASSERT_EQ(saved.status, QProcess::NormalExit);
    EXPECT_EQ(saved.code, 0) << saved.output.toStdString();
    EXPECT_EQ(ProjectDocument::read(package).name, QStringLiteral("Child"));
}

// However long the package's name, in whatever characters, its hidden siblings fit a file name
// and tell their package: a save killed between its moves leaves a copy that opening puts back.
TEST_F(ProjectPackageTest, APackageWithALongNameComesBackAfterASaveKilledBetweenItsMoves) {
    if (!canInjectIntoRenames())
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it), or not on x86-64";
    const QString names[] = {
        QString(70, u'L') + QStringLiteral(".vantle"),
        QString(70, QChar(0x540D)) + QStringLiteral(".vantle"), // 3 bytes each
        QString::fromUtf8("\xF0\x9F\x98\x80").repeated(62) +
            QStringLiteral(".vantle"), // 4 bytes each: 255 bytes in all
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir folder;
        const QString target = folder.filePath(name);
        ProjectDocument::save(named(QStringLiteral("Before")), target, noPreview);
        saveInAnotherProcess(target, QStringLiteral("Killed"), 0, false, kKilledBetweenItsMoves);
        ASSERT_FALSE(QFileInfo::exists(target)) << entries(folder.path()).join(u' ').toStdString();

        EXPECT_EQ(ProjectDocument::read(target).name, QStringLiteral("Before"));
        EXPECT_TRUE(entries(folder.path()).filter(QRegularExpression(QStringLiteral("\\.old$"))).isEmpty());
    }
}

TEST_F(ProjectPackageTest, APackageFolderWithoutWritePermissionIsReplacedWithNothingLeftBeside) {
    ProjectDocument::save(named(QStringLiteral("Before")), package, noPreview);
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(package + QStringLiteral("/Assets"), readOnly));
    ASSERT_TRUE(QFile::setPermissions(package, readOnly));

    const ChildEnd saved = saveInAnotherProcess(package, QStringLiteral("After"), 0, true);
    ASSERT_EQ(saved.status, QProcess::NormalExit);
    EXPECT_EQ(saved.code, 0) << saved.output.toStdString();
    EXPECT_EQ(entries(root.path()).join(u' '), QStringLiteral("Installer.vantle"));
    EXPECT_EQ(ProjectDocument::read(package).name, QStringLiteral("After"));
}

} // namespace
} // namespace vantle
