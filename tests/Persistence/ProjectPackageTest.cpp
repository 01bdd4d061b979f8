#include "Persistence/ProjectPackage.h"

#include "Persistence/ProjectDocument.h"
#include "PersistenceTestSupport.h"
#include "Platform/ProcessOwner.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <sys/resource.h>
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

// Saves a project named `name` into `package` in another process. `fileSizeLimit` (bytes) kills it
// in the middle of the save; `asOwnerOnly` takes the superuser's power to ignore permissions;
// `injections` (strace's "inject=" expressions) fail or stop its renames.
ChildEnd saveInAnotherProcess(const QString& package, const QString& name, qint64 fileSizeLimit,
                              bool asOwnerOnly, const QStringList& injections = {}) {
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
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    child.waitForFinished(60000);
    return {child.exitStatus(), child.exitCode(), QString::fromLocal8Bit(child.readAll())};
}

class ProjectPackageTest : public ::testing::Test {
protected:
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
#if !defined(__x86_64__)
    GTEST_SKIP() << "the renames are named as x86-64's system calls";
#endif
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    ProjectDocument::save(named(QStringLiteral("Before")), package, noPreview);

    // renameat2 is the exchange; rename the moves aside and in.
    saveInAnotherProcess(package, QStringLiteral("Killed"), 0, false,
                         {QStringLiteral("inject=renameat2:error=EINVAL"),
                          QStringLiteral("inject=rename:signal=KILL:when=2")});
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
#if !defined(__x86_64__)
    GTEST_SKIP() << "the renames are named as x86-64's system calls";
#endif
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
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
        saveInAnotherProcess(killedPackage, QStringLiteral("Killed"), 0, false,
                             {QStringLiteral("inject=renameat2:error=EINVAL"),
                              QStringLiteral("inject=rename:signal=KILL:when=2")});
        ASSERT_FALSE(QFileInfo::exists(killedPackage)) << entries(folder.path()).join(u' ').toStdString();

        EXPECT_EQ(read(killedPackage + QLatin1Char('/')), QStringLiteral("Before"));
        const QStringList left = entries(folder.path());
        EXPECT_TRUE(left.contains(QStringLiteral("Installer.vantle")));
        EXPECT_TRUE(left.filter(QRegularExpression(QStringLiteral("\\.old$"))).isEmpty())
            << left.join(u' ').toStdString();
    }
}

TEST_F(ProjectPackageTest, OnlyTheHiddenFoldersOfSavesWhoseOwnerIsGoneAreRemoved) {
    const platform::ProcessOwner self = platform::ProcessOwner::current();
    // Same pid, later start: the pid was taken by another process, the owner is gone.
    const QString gone = platform::ProcessOwner{self.pid, self.startTime + 1, self.bootID}.stamp();
    // Another boot: maybe another machine sharing the folder, saving still.
    const QString elsewhere = platform::ProcessOwner{self.pid, self.startTime + 1,
                                                     QStringLiteral("00000000-1111-2222-3333-444444444444")}
                                  .stamp();
    const struct {
        QString name;
        bool folder;
        bool removed;
    } cases[] = {
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.saving").arg(gone), true, true},
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.old").arg(gone), true,
         true}, // its package is there
        {QStringLiteral(".Other.vantle.%1.ba9876543210.saving").arg(gone), true, true},
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.saving").arg(self.stamp()), true,
         false}, // still saving
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.saving").arg(elsewhere), true, false},
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.old").arg(elsewhere), true, false},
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
    const platform::ProcessOwner self = platform::ProcessOwner::current();
    const QString gone = platform::ProcessOwner{self.pid, self.startTime + 1, self.bootID}.stamp();
    const QString elsewhere = platform::ProcessOwner{self.pid, self.startTime + 1,
                                                     QStringLiteral("00000000-1111-2222-3333-444444444444")}
                                  .stamp();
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
