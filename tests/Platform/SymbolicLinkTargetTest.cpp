/*
 * Checks how SymbolicLinkTarget reports what a link holds. read() takes a path in bytes and
 * returns the target's bytes, text() does the same with QString, and both return nullopt for what
 * is no link, with errno telling the reason after read(). The tests make their links in a
 * temporary folder, except for the one that reads /proc.
 */
#include "Platform/SymbolicLinkTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vantle::platform {
namespace {

// Longer than any first guess of a buffer, within the 4095 bytes a link may hold.
const QByteArray kLongTarget = QByteArray("a-folder-name/").repeated(290) + "end";

TEST(SymbolicLinkTarget, IsTheBytesTheLinkHoldsNeverResolved) {
    QTemporaryDir folder;
    const QByteArray root = QFile::encodeName(folder.path());
    // The folder has to exist: only then would resolving "sub" give a different answer from
    // reading it.
    ASSERT_EQ(::mkdir(QByteArray(root + "/sub").constData(), 0700), 0);
    const struct {
        const char* rule;
        QByteArray target;
    } cases[] = {
        {"an absolute link that leads nowhere here", "/Applications"},
        {"a relative link, its bytes in no encoding", "../caf\xc3\xa9 \xff missing"},
        {"a link to a folder beside it, not made absolute", "sub"},
        {"a trailing slash is kept", "sub/"},
        {"a long target", kLongTarget},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Links are numbered in table order, so link1 is the second row, which is read again after
        // the loop. Moving rows changes what that check sees.
        const QByteArray link = root + "/link" + QByteArray::number(index++);
        // symlink stores the target without looking it up, so missing paths and bytes that are not
        // UTF-8 are accepted.
        ASSERT_EQ(::symlink(c.target.constData(), link.constData()), 0) << std::strerror(errno);
        EXPECT_EQ(SymbolicLinkTarget::read(link), c.target);
    }
    EXPECT_EQ(SymbolicLinkTarget::text(folder.filePath(QStringLiteral("link1"))),
              QFile::decodeName("../caf\xc3\xa9 \xff missing"));
}

TEST(SymbolicLinkTarget, WhatIsNoLinkIsReportedWithTheReason) {
    QTemporaryDir folder;
    const QByteArray root = QFile::encodeName(folder.path());
    QFile file(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The target is relative to the link's own folder, so the link leads to the regular file. That
    // is why link/more fails with ENOTDIR.
    ASSERT_EQ(::symlink("file", QByteArray(root + "/link").constData()), 0);
    const struct {
        const char* rule;
        QByteArray path;
        int error;
    } cases[] = {
        {"a file", root + "/file", EINVAL},
        {"a folder", root, EINVAL},
        {"nothing at all", root + "/missing", ENOENT},
        {"a link on the way is no folder", root + "/link/more", ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Cleared so that an error left by an earlier row can't pass for this one. read() has to
        // return with errno still as the failed call set it.
        errno = 0;
        EXPECT_EQ(SymbolicLinkTarget::read(c.path), std::nullopt);
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
    EXPECT_EQ(SymbolicLinkTarget::text(folder.filePath(QStringLiteral("file"))), std::nullopt);
}

TEST(SymbolicLinkTarget, ReadsTheKernelsLinksThatReportNoSize) {
    // /proc's links give no size to lstat, so a buffer made to that size would cut the target.
    EXPECT_EQ(SymbolicLinkTarget::text(QStringLiteral("/proc/self/exe")),
              QCoreApplication::applicationFilePath());
}

} // namespace
} // namespace vantle::platform
