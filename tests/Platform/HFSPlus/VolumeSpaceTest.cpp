#include "Platform/HFSPlus/VolumeSpace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::hfsplus {
namespace {

qint64 allocated(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_blocks) * 512 : -1;
}

// Writes `bytes` at `offset` of the file, which keeps its length `length`.
void writeAt(const QString& path, qint64 length, qint64 offset, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(length));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A volume has no holes and allocates whole 4 KiB blocks: each file counts its length rounded up,
// or what it takes on the disk here when that is more.
TEST(VolumeSpace, EachFileCountsItsLengthInWholeBlocksNeverLessThanItTakesHere) {
    constexpr qint64 kSparse = qint64(50) << 20;
    const struct {
        const char* what;
        std::function<void(const QString& item)> make;
        // The expected count, given the item's path once made.
        std::function<qint64(const QString& item)> expected;
    } cases[] = {
        {"an empty file", [](const QString& item) { writeAt(item, 0, 0, {}); },
         [](const QString&) { return qint64(0); }},
        {"one byte", [](const QString& item) { writeAt(item, 1, 0, "x"); },
         [](const QString&) { return qint64(4096); }},
        {"one block and one byte", [](const QString& item) { writeAt(item, 4097, 0, QByteArray(4097, 'x')); },
         [](const QString&) { return qint64(8192); }},
        {"a 50 MiB sparse file, a few bytes at its end",
         [](const QString& item) { writeAt(item, kSparse, kSparse - 5, "tail!"); },
         [](const QString&) { return kSparse; }},
        {"a short file with room reserved beyond its end",
         [](const QString& item) {
             writeAt(item, 10, 0, "0123456789");
             const int fd = ::open(QFile::encodeName(item).constData(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             // Where the file system cannot reserve, the count is the one block anyway.
             (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 1 << 20);
             ::close(fd);
         },
         [](const QString& item) { return std::max<qint64>(4096, allocated(item)); }},
        {"a link to a large file outside",
         [](const QString& item) {
             const QString target = QFileInfo(item).path() + QStringLiteral("/../../../Outside");
             writeAt(target, 1 << 20, 0, "x");
             ASSERT_TRUE(QFile::link(target, item));
         },
         [](const QString&) { return qint64(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Staging/Demo.app/Contents"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString item = folder + QStringLiteral("/Item");
        c.make(item);
        EXPECT_EQ(VolumeSpace::ofFiles(root.filePath(QStringLiteral("Staging"))), c.expected(item));
    }
}

} // namespace
} // namespace vantle::platform::hfsplus
