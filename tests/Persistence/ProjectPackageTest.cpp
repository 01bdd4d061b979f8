#include "Persistence/ProjectPackage.h"

#include "Persistence/ProjectDocument.h"
#include "PersistenceTestSupport.h"
#include "Platform/ProcessOwner.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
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
// in the middle of the save; `asOwnerOnly` takes the superuser's power to ignore permissions.
ChildEnd saveInAnotherProcess(const QString& package, const QString& name, qint64 fileSizeLimit,
                              bool asOwnerOnly) {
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

TEST_F(ProjectPackageTest, OnlyTheHiddenFoldersOfSavesWhoseOwnerIsGoneAreRemoved) {
    const platform::ProcessOwner self = platform::ProcessOwner::current();
    // Same pid, later start: the pid was taken by another process, the owner is gone.
    const QString gone = platform::ProcessOwner{self.pid, self.startTime + 1, self.bootId}.stamp();
    const struct {
        QString name;
        bool folder;
        bool removed;
    } cases[] = {
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.saving").arg(gone), true, true},
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.old").arg(gone), true, true},
        {QStringLiteral(".Other.vantle.%1.ba9876543210.saving").arg(gone), true, true},
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.saving").arg(self.stamp()), true,
         false},                                                                              // still saving
        {QStringLiteral(".Installer.vantle.%1.fedcba987654.saving").arg(gone), false, false}, // not a folder
        {QStringLiteral(".Installer.vantle.0123456789ab.saving"), true, false},             // no owner to ask
        {QStringLiteral("Installer.vantle.%1.0123456789ab.saving").arg(gone), true, false}, // not hidden
        {QStringLiteral(".Installer.vantle.%1.0123456789ab.saving.txt").arg(gone), true, false},
    };
    for (const auto& c : cases) {
        if (c.folder)
            writeFile(root.filePath(c.name + QStringLiteral("/Assets/a.png")), "bytes");
        else
            writeFile(root.filePath(c.name), "bytes");
    }
    ProjectDocument::save(named(QStringLiteral("Saved")), package, noPreview);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(root.filePath(c.name)), !c.removed) << c.name.toStdString();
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
