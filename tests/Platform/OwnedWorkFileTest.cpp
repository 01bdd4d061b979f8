#include "Platform/OwnedWorkFile.h"

#include "Platform/ProcessOwner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vantle::platform {
namespace {

// Which work files a later tool removes: only those it can tell are abandoned, and only its user's.
TEST(OwnedWorkFile, OnlyFilesOfThisUserWhoseOwnerIsGoneFromThisMachineAreRemoved) {
    const ProcessOwner self = ProcessOwner::current();
    // Same pid, later start: the pid was taken by another process, the owner is gone.
    const QString gone = ProcessOwner{self.pid, self.startTime + 1, self.bootID}.stamp();
    // Another boot: an earlier one of this machine, or another machine sharing the folder.
    const QString otherBoot =
        ProcessOwner{self.pid, self.startTime + 1, QStringLiteral("00000000-1111-2222-3333-444444444444")}
            .stamp();
    enum class Kind { file, folder, otherUsersFile };
    const struct {
        QString name;
        Kind kind;
        bool removed;
    } cases[] = {
        {QStringLiteral(".a.dmg.partial.%1.AbC123").arg(gone), Kind::file, true},
        {QStringLiteral(".a.dmg.partial.%1.AbC123").arg(self.stamp()), Kind::file, false}, // still writing
        {QStringLiteral(".a.dmg.partial.%1.AbC123").arg(otherBoot), Kind::file, false},    // maybe elsewhere
        {QStringLiteral("vantle-attach-%1-AbC123.raw").arg(gone), Kind::file, true},
        {QStringLiteral("vantle-attach-%1-AbC123.raw").arg(otherBoot), Kind::file, true}, // this machine's
        {QStringLiteral(".a.dmg.detach.%1.AbC123").arg(gone), Kind::otherUsersFile, false},
        {QStringLiteral(".a.dmg.detach.%1.AbC124").arg(gone), Kind::folder, false},
        {QStringLiteral(".a.dmg.partial.AbC123"), Kind::file, false}, // no owner to ask
    };
    QTemporaryDir folder;
    int expected = 0;
    for (const auto& c : cases) {
        const QString path = folder.filePath(c.name);
        if (c.kind == Kind::folder) {
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        if (c.kind == Kind::otherUsersFile &&
            ::lchown(QFile::encodeName(path).constData(), ::geteuid() + 1, -1) != 0)
            GTEST_SKIP() << "only the superuser can give a file to another user";
        expected += c.removed ? 1 : 0;
    }
    EXPECT_EQ(OwnedWorkFile::removeAbandoned(folder.path()), expected);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(folder.filePath(c.name)), !c.removed) << c.name.toStdString();
}

} // namespace
} // namespace vantle::platform
