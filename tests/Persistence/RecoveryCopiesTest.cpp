/*
 * Recovery copies are written, listed, read and removed in a temporary folder that each test gets
 * afresh. A copy is addressed by its id: write() leaves a package and a JSON note, list() gives
 * back the RecoveryCopy records, and read() returns the project from the package. Tests that break
 * something do so behind the class's back, then check that list() offers only what is still
 * complete.
 */
#include "Persistence/RecoveryCopies.h"

#include "Models/BackgroundEdits.h"
#include "Platform/Error.h"
#include "Support/WritesFail.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace vantle {
namespace {

QString newID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

DMGProject named(const char* name) {
    DMGProject project;
    project.name = QString::fromLatin1(name);
    return project;
}

struct RecoveryCopiesFixture : ::testing::Test {
    QTemporaryDir root;
    // Declared after root because members are initialised in order of declaration and this path is
    // built from root.
    RecoveryCopies copies{root.filePath(QStringLiteral("Recovery"))};
    const QDateTime written = QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC);
};

TEST_F(RecoveryCopiesFixture, ASecondCopyOfADocumentReplacesTheFirstAndOnlyItsOwnerReadsIt) {
    const RecoveryCopy copy{newID(), root.filePath(QStringLiteral("Installer.vantle")),
                            QStringLiteral("Installer"), written};
    copies.write(copy, named("First"));
    const RecoveryCopy untitled{newID(), std::nullopt, QStringLiteral("Untitled"), written.addSecs(60)};
    copies.write(untitled, named("Draft"));
    // Same id as the first write, so "Second" takes the place of "First" and two copies remain,
    // not three.
    copies.write(copy, named("Second"));

    EXPECT_EQ(copies.list(), (QList<RecoveryCopy>{copy, untitled}));
    EXPECT_EQ(copies.read(copy.id).name, QStringLiteral("Second"));
    EXPECT_EQ(copies.read(untitled.id).name, QStringLiteral("Draft"));
    // In Qt's permission flags 0x0070 stands for the group and 0x0007 for others, so nothing may
    // be left under this mask.
    EXPECT_EQ(QFile::permissions(copies.folder()) & 0x0077, QFile::Permissions());

    copies.remove(copy.id);
    EXPECT_EQ(copies.list(), QList<RecoveryCopy>{untitled});
    EXPECT_FALSE(QFileInfo::exists(copies.packagePath(copy.id)));
}

// A kill between the package and its note, or a stranger's file, is no copy to offer.
TEST_F(RecoveryCopiesFixture, OnlyWholeCopiesOfOurOwnAreListed) {
    const RecoveryCopy whole{newID(), std::nullopt, QStringLiteral("Untitled"), written};
    copies.write(whole, named("Whole"));
    const RecoveryCopy noPackage{newID(), std::nullopt, QStringLiteral("Untitled 2"), written};
    copies.write(noPackage, named("Gone"));
    QDir(copies.packagePath(noPackage.id)).removeRecursively();
    const RecoveryCopy noNote{newID(), std::nullopt, QStringLiteral("Untitled 3"), written};
    copies.write(noNote, named("Unnoted"));
    QFile::remove(copies.folder() + QLatin1Char('/') + noNote.id + QStringLiteral(".json"));
    // The path climbs out and back into the same folder. The file ends in .json as a note does,
    // but no copy was written under the id "notes".
    QFile stranger(copies.folder() + QStringLiteral("/../Recovery/notes.json"));
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly));
    stranger.write(R"({"name":"x","written":"2026-12-01T09:30:00.000Z"})");
    stranger.close();

    EXPECT_EQ(copies.list(), QList<RecoveryCopy>{whole});
    // The id becomes part of a path, so one that leads out of the folder has to throw, for reading
    // as well as writing.
    EXPECT_THROW(
        copies.write({QStringLiteral("../escape"), std::nullopt, QStringLiteral("x"), written}, named("x")),
        Error);
    EXPECT_THROW(copies.read(QStringLiteral("../escape")), Error);
}

// Ended on a full disk: the copy that could not be written is an error, and the earlier copy of
// the document stays the one offered, with nothing half-written beside it.
TEST_F(RecoveryCopiesFixture, ACopyThatCannotBeWrittenKeepsTheEarlierOneAndLeavesNothing) {
    const RecoveryCopy copy{newID(), std::nullopt, QStringLiteral("Untitled"), written};
    copies.write(copy, named("First"));
    // Hidden entries are listed too, so a leftover whose name starts with a dot would also show up
    // as a difference.
    const QStringList before =
        QDir(copies.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // The picture alone is 262144 bytes, sixteen times the 16384 handed to WritesFail below.
    DMGProject large = named("Second");
    BackgroundEdits::setBackgroundImage(large, QStringLiteral("PICTURE"), QByteArray(256 * 1024, 'x'));
    {
        test::WritesFail full(16 * 1024);
        EXPECT_THROW(copies.write(copy, large), Error);
    }
    EXPECT_EQ(copies.list(), QList<RecoveryCopy>{copy});
    EXPECT_EQ(copies.read(copy.id).name, QStringLiteral("First"));
    EXPECT_EQ(QDir(copies.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              before);
}

} // namespace
} // namespace vantle
