#include "Tools/ditto/TreeCopy.h"

#include "TestDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::ditto {
namespace {

using platform::udif::test::readFile;
using platform::udif::test::writeFile;

// Many more files than the copy keeps in flight, so the walk runs ahead of the threads that fill
// the files in.
QStringList writeManyFiles(const QString& root, int count = 200) {
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files << root + QStringLiteral("/Contents/Resources/%1/File%2").arg(i % 4).arg(i);
        writeFile(files.last(), QByteArray(1000 + i, char('a' + i % 26)));
    }
    return files;
}

void setOldTime(const QString& path) {
    // Long ago, so a rewrite of the same size still shows in the modification time.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The source is rewritten while it is copied, through the hook called after each file: the copy
// must fail and name the item that changed, never end with a mix of old and new files.
TEST(TreeCopy, ASourceChangedDuringTheCopyFailsNamingTheItem) {
    struct Change {
        const char* what;
        // Given the files copied so far (the last just now); returns the path that must be named,
        // or nothing while it waits for its moment.
        std::function<QString(const QStringList& copied, const QString& root)> apply;
        const char* expected;
    };
    const Change changes[] = {
        {"the file just copied is cut to 0 bytes",
         [](const QStringList& copied, const QString&) {
             QFile::resize(copied.last(), 0);
             return copied.last();
         },
         "changed while it was being copied"},
        {"a file copied earlier is rewritten with the same size",
         [](const QStringList& copied, const QString&) {
             if (copied.size() < 2)
                 return QString();
             writeFile(copied.first(), QByteArray(4096, 'N'));
             return copied.first();
         },
         "changed while it was being copied"},
        {"a file copied earlier is replaced by a rename",
         [](const QStringList& copied, const QString&) {
             if (copied.size() < 2)
                 return QString();
             writeFile(copied.first() + QStringLiteral(".new"), QByteArray(4096, 'O'));
             ::rename(QFile::encodeName(copied.first() + QStringLiteral(".new")).constData(),
                      QFile::encodeName(copied.first()).constData());
             return copied.first();
         },
         "changed while it was being copied"},
        {"a file copied earlier is rewritten with the same size and its time put back (cp -p)",
         [](const QStringList& copied, const QString&) {
             if (copied.size() < 2)
                 return QString();
             // The kernel stamps change times from a clock that ticks every few milliseconds: a
             // rewrite in the same tick as the setup's would keep the change time too.
             ::usleep(20000);
             writeFile(copied.first(), QByteArray(4096, 'P'));
             setOldTime(copied.first());
             return copied.first();
         },
         "changed while it was being copied"},
        {"a file copied earlier is replaced by a rename, its time and its folder's put back (rsync -a)",
         [](const QStringList& copied, const QString&) {
             if (copied.size() < 2)
                 return QString();
             const QString replacement = QFileInfo(copied.first()).path() + QStringLiteral("/.new");
             writeFile(replacement, QByteArray(4096, 'R'));
             setOldTime(replacement);
             ::rename(QFile::encodeName(replacement).constData(),
                      QFile::encodeName(copied.first()).constData());
             setOldTime(QFileInfo(copied.first()).path());
             return copied.first();
         },
         "changed while it was being copied"},
        {"a file is added to a folder already copied",
         [](const QStringList& copied, const QString& root) {
             writeFile(root + QStringLiteral("/Added"), "new");
             return copied.size() == 1 ? root : QString();
         },
         "changed while it was being copied"},
        {"a file copied earlier is removed",
         [](const QStringList& copied, const QString&) {
             if (copied.size() < 2)
                 return QString();
             QFile::remove(copied.first());
             return copied.first();
         },
         "was removed while it was being copied"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        QTemporaryDir folder;
        const QString root = folder.filePath(QStringLiteral("Demo.app"));
        const QStringList files{QStringLiteral("/Contents/Info.plist"),
                                QStringLiteral("/Contents/MacOS/Demo"),
                                QStringLiteral("/Contents/Resources/Icon.icns")};
        for (const QString& file : files) {
            writeFile(root + file, QByteArray(4096, 'o'));
            setOldTime(root + file);
        }
        for (const QString& sub : {QStringLiteral("/Contents/MacOS"), QStringLiteral("/Contents/Resources"),
                                   QStringLiteral("/Contents"), QString()})
            setOldTime(root + sub);

        QStringList copied;
        QString named;
        TreeCopy copy([&](const QString& source) {
            copied << source;
            if (named.isEmpty())
                named = change.apply(copied, root);
        });
        try {
            copy.copy(root, folder.filePath(QStringLiteral("Copy/Demo.app")));
            ADD_FAILURE() << "the copy succeeded";
        } catch (const CopyError& error) {
            ASSERT_FALSE(named.isEmpty());
            EXPECT_EQ(error.message().left(named.size() + 1), named + QLatin1Char(' '))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QLatin1String(change.expected)))
                << error.message().toStdString();
        }
    }
}

// The source changes after the copy began but before the copy reached the item: checked only
// around its own copy, the new file would pass beside older ones copied earlier, and the copy
// would mix two builds of the app.
TEST(TreeCopy, AnItemChangedBeforeTheCopyReachesItFailsTheCopy) {
    const struct {
        const char* what;
        const char* item;
        std::function<void(const QString& path)> apply;
        const char* expected;
    } changes[] = {
        {"rewritten by a rename with its time and its folder's put back (rsync -a)", "/Contents/MacOS/Demo",
         [](const QString& path) {
             const QString replacement = QFileInfo(path).path() + QStringLiteral("/.new");
             writeFile(replacement, QByteArray(4096, 'R'));
             setOldTime(replacement);
             ::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData());
             setOldTime(QFileInfo(path).path());
         },
         "changed while it was being copied"},
        {"cut short", "/Contents/Resources/Icon.icns", [](const QString& path) { QFile::resize(path, 100); },
         "changed while it was being copied"},
        {"added", "/Contents/Resources/Added", [](const QString& path) { writeFile(path, "new"); },
         "changed while it was being copied"},
        {"removed", "/Contents/Info.plist", [](const QString& path) { QFile::remove(path); },
         "was removed while it was being copied"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        QTemporaryDir folder;
        const QString root = folder.filePath(QStringLiteral("Demo.app"));
        for (const char* file :
             {"/Contents/Info.plist", "/Contents/MacOS/Demo", "/Contents/Resources/Icon.icns"}) {
            writeFile(root + QLatin1String(file), QByteArray(4096, 'o'));
            setOldTime(root + QLatin1String(file));
        }
        const QString item = root + QLatin1String(change.item);
        TreeCopy copy({}, [&] { change.apply(item); });
        try {
            copy.copy(root, folder.filePath(QStringLiteral("Copy/Demo.app")));
            ADD_FAILURE() << "the copy succeeded";
        } catch (const CopyError& error) {
            EXPECT_TRUE(error.message().startsWith(item + QLatin1Char(' '))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QLatin1String(change.expected)))
                << error.message().toStdString();
        }
    }
}

// A sparse file (an app's preallocated database, a disk image) would take the size of its holes
// in zeros in the work folder: the copy keeps them holes, and its bytes are the same.
TEST(TreeCopy, TheHolesOfASparseFileStayHoles) {
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("Demo.app"));
    const QString sparse = root + QStringLiteral("/Contents/Resources/Store.db");
    writeFile(sparse, QByteArray(4096, 'h'));
    constexpr qint64 kSize = qint64(200) << 20;
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(kSize / 2));
        file.write(QByteArray(4096, 'm'));
        ASSERT_TRUE(file.seek(kSize - 4096));
        file.write(QByteArray(4096, 't'));
    }
    struct stat source {};
    ASSERT_EQ(::stat(QFile::encodeName(sparse).constData(), &source), 0);
    if (source.st_blocks * 512 > (qint64(1) << 20))
        GTEST_SKIP() << "the temporary folder's file system keeps no holes";

    TreeCopy().copy(root, folder.filePath(QStringLiteral("Copy/Demo.app")));

    const QString copied = folder.filePath(QStringLiteral("Copy/Demo.app/Contents/Resources/Store.db"));
    struct stat copy {};
    ASSERT_EQ(::stat(QFile::encodeName(copied).constData(), &copy), 0);
    EXPECT_EQ(copy.st_size, kSize);
    EXPECT_LE(copy.st_blocks * 512, qint64(1) << 20) << "the holes were written out";
    QFile a(sparse);
    QFile b(copied);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    for (qint64 at = 0; at < kSize; at += 4 << 20)
        ASSERT_EQ(a.read(4 << 20), b.read(4 << 20)) << "at " << at;
}

TEST(TreeCopy, AFileChangedOnceTheLastOfManyIsCopiedFailsTheCopy) {
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("Demo.app"));
    const QStringList files = writeManyFiles(root);
    QStringList copied;
    TreeCopy copy([&](const QString& source) {
        copied << source;
        // By now the walk is long over: only a check made after every file is done sees this.
        if (copied.size() == files.size())
            writeFile(source, "changed");
    });
    try {
        copy.copy(root, folder.filePath(QStringLiteral("Copy/Demo.app")));
        ADD_FAILURE() << "the copy succeeded";
    } catch (const CopyError& error) {
        ASSERT_EQ(copied.size(), files.size());
        EXPECT_TRUE(
            error.message().startsWith(copied.last() + QLatin1String(" changed while it was being copied")))
            << error.message().toStdString();
    }
}

TEST(TreeCopy, TheHookIsCalledForEveryFileOneCallAtATime) {
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("Demo.app"));
    const QStringList files = writeManyFiles(root, 64);
    std::atomic<int> inside{0}, calls{0};
    std::atomic<bool> overlapped{false};
    TreeCopy copy([&](const QString&) {
        if (++inside > 1)
            overlapped = true;
        ++calls;
        ::usleep(1000); // a hook that takes a while, as one that rewrites the source does
        --inside;
    });
    copy.copy(root, folder.filePath(QStringLiteral("Copy/Demo.app")));
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(calls, files.size());
}

// The files are created in order and filled in on other threads: a copy stopped by a failure
// must not leave created files that were never filled, which would pass for copies.
TEST(TreeCopy, ACopyThatFailsLeavesOnlyWholeFilesBehind) {
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("Demo.app"));
    const QStringList files = writeManyFiles(root);
    const QString destination = folder.filePath(QStringLiteral("Copy/Demo.app"));
    int calls = 0;
    TreeCopy copy([&](const QString&) {
        if (++calls == 2)
            throw CopyError(QStringLiteral("the second file failed"));
    });
    try {
        copy.copy(root, destination);
        ADD_FAILURE() << "the copy succeeded";
    } catch (const CopyError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("the second file failed"));
    }
    qsizetype left = 0;
    for (const QString& file : files) {
        const QString copied = destination + file.mid(root.size());
        if (!QFile::exists(copied))
            continue;
        ++left;
        EXPECT_EQ(readFile(copied), readFile(file)) << copied.toStdString();
    }
    EXPECT_LT(left, files.size()); // the failure stopped the copy early
}

TEST(TreeCopy, AnUnchangedSourceCopiesAgainAndAgain) {
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("Demo.app"));
    writeFile(root + QStringLiteral("/Contents/MacOS/Demo"), QByteArray(1 << 20, 'x'));
    writeFile(root + QStringLiteral("/Contents/Info.plist"), "<plist/>");
    // Reading the source must not count as a change, nor must the times the copy sets on its own items.
    for (int round = 0; round < 2; ++round)
        EXPECT_NO_THROW(TreeCopy().copy(root, folder.filePath(QStringLiteral("Copy%1/Demo.app").arg(round))));
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("Copy1/Demo.app/Contents/MacOS/Demo"))),
              QByteArray(1 << 20, 'x'));
}

} // namespace
} // namespace vantle::ditto
