/*
 * Checks the order in which the Mac path of a tool is resolved: an executable of the same name in
 * the override folder wins, then one in the folder of bundled tools, and otherwise the answer is
 * an empty string. The override folder comes from an environment variable, so each test that uses
 * it sets the variable before it calls resolve().
 */
#include "Platform/ToolLocator.h"

#include "Support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle::platform {
namespace {

// A failed assertion here returns from this helper only; the calling test goes on and is marked as
// failed.
void makeProgram(const QString& path, bool executable = true) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    // This replaces the whole set of permission bits, so the file ends up as 0700 or 0600 whatever
    // the umask was.
    file.setPermissions(permissions);
}

TEST(ToolLocator, TheOverrideFolderWinsForTheToolsItHolds) {
    QTemporaryDir fakes;
    makeProgram(fakes.filePath(QStringLiteral("hdiutil")));
    test::ScopedEnvironment overrideFolder(ToolLocator::kOverrideFolderVariable, fakes.path());

    EXPECT_EQ(ToolLocator::resolve(QStringLiteral("/usr/bin/hdiutil")),
              fakes.filePath(QStringLiteral("hdiutil")));
}

TEST(ToolLocator, ANonExecutableFakeIsPassedOver) {
    QTemporaryDir fakes;
    makeProgram(fakes.filePath(QStringLiteral("spctl")), false);
    test::ScopedEnvironment overrideFolder(ToolLocator::kOverrideFolderVariable, fakes.path());

    EXPECT_EQ(ToolLocator::resolve(QStringLiteral("/usr/sbin/spctl")), QString());
}

TEST(ToolLocator, OurOwnProgramBesideTheApplicationComesNext) {
    const QString bundled = ToolLocator::bundledToolsFolder();
    EXPECT_EQ(bundled,
              QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/vantle")));

    // A name no real tool has, so the test owns the file it places there.
    const QString name = QStringLiteral("vantle-locator-probe-%1").arg(QCoreApplication::applicationPid());
    makeProgram(QDir(bundled).filePath(name));
    EXPECT_EQ(ToolLocator::resolve(QStringLiteral("/usr/bin/") + name), QDir(bundled).filePath(name));

    // The variable is set but its folder lacks the tool, so the search must go on to the bundled
    // folder instead of stopping there.
    QTemporaryDir emptyFakes;
    test::ScopedEnvironment overrideFolder(ToolLocator::kOverrideFolderVariable, emptyFakes.path());
    EXPECT_EQ(ToolLocator::resolve(QStringLiteral("/usr/bin/") + name), QDir(bundled).filePath(name));
    // The probe lies outside the temporary folders, so nothing else here would remove it.
    QFile::remove(QDir(bundled).filePath(name));
}

// A tool without a program here is not available: whatever sits at the Mac path on Linux is
// never run in its place.
TEST(ToolLocator, AToolWithoutAProgramHereIsNotAvailable) {
    EXPECT_EQ(ToolLocator::resolve(QStringLiteral("/usr/bin/xcrun-not-here")), QString());
    EXPECT_EQ(ToolLocator::resolve(QStringLiteral("/bin/sh")), QString());
}

} // namespace
} // namespace vantle::platform
