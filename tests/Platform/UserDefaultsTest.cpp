/*
 * Checks a settings store kept in an INI file: documented defaults, values that keep their type,
 * change signals between instances on one file, and what happens when the file is damaged or
 * cannot be written. The damage tests share one set of settings, which is written through the
 * store, spoilt in a chosen line, and then compared key by key after opening. Opening a damaged
 * file should keep its bytes under another name and leave a repaired file in its place. Two
 * parameterised suites disturb that step, one with disk faults that can be ended and one by
 * stopping a child process under strace. Most tests open the file again at the end, because what
 * counts is what the next start finds.
 */
#include "Platform/UserDefaults.h"

#include "Support/LockedAgainstChanges.h"
#include "Support/PermissionsBind.h"
#include "Support/ScopedEnvironment.h"
#include "Support/SmallDisk.h"
#include "Support/WritesFail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace vantle::platform {
namespace {

// Each test gets a new folder, and the file does not exist until the test writes to it, so tests
// start from the defaults and cannot affect one another.
class UserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString file() const { return folder.filePath(QStringLiteral("defaults.conf")); }
};

// A QVariant, so that a Boolean, a number, a text and a list can stand in one table.
struct DefaultCase {
    const char* key;
    QVariant expected;
};

TEST_F(UserDefaultsTest, UnsetKeysReadAsTheirDocumentedDefaults) {
    const DefaultCase cases[] = {
        {"appearance", QStringLiteral("system")},
        {"defaultTemplate", QStringLiteral("builtin.default")},
        {"defaultDestination", QString()},
        {"defaultCompression", QStringLiteral("UDZO")},
        {"canvasShowGrid", false},
        {"canvasSnapping", true},
        {"canvasGridSize", 10.0},
        {"notaryKeychainProfile", QString()},
        {"defaultSigningIdentity", QString()},
        {"keepWorkFolderOnFailure", false},
        {"setupAssistantCompleted", false},
        {"hasLaunchedBefore", false},
        {"recentProjectPaths", QStringList()},
        {"lastAppFolder", QString()},
        {"lastProjectFolder", QString()},
        {"lastPictureFolder", QString()},
        {"lastDiskImageFolder", QString()},
        {"inspector.collapsed.Background", false},
    };
    UserDefaults defaults(file());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults.value(QString::fromLatin1(c.key)), c.expected);
        // Reading a default must not store it: the key has a value and still counts as not
        // contained.
        EXPECT_FALSE(defaults.contains(QString::fromLatin1(c.key)));
    }
    // A key without a documented default gives an invalid QVariant, which differs from the empty
    // text that defaultDestination has.
    EXPECT_FALSE(UserDefaults::defaultValue(QStringLiteral("noSuchKey")).isValid());
}

TEST_F(UserDefaultsTest, StoredValuesComeBackWithTheTypeOfTheirDefault) {
    {
        UserDefaults writer(file());
        writer.setValue(QStringLiteral("canvasSnapping"), false);
        // Stored as a whole number and expected back as 16.0, because the default, 10.0, is a
        // double. An INI file holds only text, so the type has to come from the default.
        writer.setValue(QStringLiteral("canvasGridSize"), 16);
        writer.setValue(QStringLiteral("recentProjectPaths"), QStringList{QStringLiteral("/a b.vantle")});
        // The "/" in the key is QSettings' separator for groups, and the spaces need escaping in
        // the file, yet the key must be found again unchanged.
        writer.setValue(QStringLiteral("inspector.collapsed.Size / Position"), true);
    }
    UserDefaults reader(file());
    EXPECT_EQ(reader.value(QStringLiteral("canvasSnapping")), QVariant(false));
    EXPECT_EQ(reader.value(QStringLiteral("canvasGridSize")), QVariant(16.0));
    EXPECT_EQ(reader.stringListValue(QStringLiteral("recentProjectPaths")),
              QStringList{QStringLiteral("/a b.vantle")});
    EXPECT_TRUE(reader.boolValue(QStringLiteral("inspector.collapsed.Size / Position")));
}

TEST_F(UserDefaultsTest, EveryInstanceOnTheFileHearsAChangeOnce) {
    UserDefaults settingsWindow(file());
    UserDefaults page(file());
    QSignalSpy heardBySettings(&settingsWindow, &UserDefaults::changed);
    QSignalSpy heardByPage(&page, &UserDefaults::changed);

    settingsWindow.setValue(QStringLiteral("appearance"), QStringLiteral("dark"));

    // The instance that made the change hears it too, once, just like the other one on the same
    // file.
    ASSERT_EQ(heardBySettings.count(), 1);
    ASSERT_EQ(heardByPage.count(), 1);
    EXPECT_EQ(heardByPage.at(0).at(0).toString(), QStringLiteral("appearance"));
    EXPECT_EQ(page.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));

    // Removing a key is a change as well. The first spy now stands at 2, one for the setting and
    // one for the removal, and the value falls back to the default "system".
    page.remove(QStringLiteral("appearance"));
    EXPECT_EQ(heardBySettings.count(), 2);
    EXPECT_EQ(settingsWindow.stringValue(QStringLiteral("appearance")), QStringLiteral("system"));
}

// What counts is the value as read, not whether the key is stored: setting an unset key to its
// default and removing a key that was never set both leave it as it was.
TEST_F(UserDefaultsTest, WritingTheValueAlreadyInForceNotifiesNoOne) {
    UserDefaults defaults(file());
    QSignalSpy heard(&defaults, &UserDefaults::changed);
    defaults.setValue(QStringLiteral("canvasSnapping"), true); // the default
    defaults.remove(QStringLiteral("hasLaunchedBefore"));      // never set
    EXPECT_EQ(heard.count(), 0);
}

// Instances are tied together by their file, so a change in one file is neither signalled nor
// visible through an instance on another.
TEST_F(UserDefaultsTest, AnotherFileIsNotDisturbed) {
    UserDefaults first(file());
    UserDefaults second(folder.filePath(QStringLiteral("other.conf")));
    QSignalSpy heard(&second, &UserDefaults::changed);
    first.setValue(QStringLiteral("canvasShowGrid"), true);
    EXPECT_EQ(heard.count(), 0);
    EXPECT_FALSE(second.boolValue(QStringLiteral("canvasShowGrid")));
}

// QSettings would keep only what it could parse and write that back at the first change.
TEST_F(UserDefaultsTest, ADamagedFileIsSetAsideBeforeAnythingWritesOverIt) {
    // Both end inside a section header that is never closed. The second also holds bytes that are
    // not valid UTF-8.
    const QList<QByteArray> damagedFiles{"[General]\nappearance=dark\n[Unclosed", "[Gen\xff\xfe"};
    for (const QByteArray& damaged : damagedFiles) {
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("Vantle.conf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        // The constructor does the setting aside, before any change is made, so the path can be
        // asked for right away.
        UserDefaults defaults(path);
        ASSERT_FALSE(defaults.setAsidePath().isEmpty()) << damaged.toStdString();
        EXPECT_TRUE(
            QFileInfo(defaults.setAsidePath()).fileName().startsWith(QStringLiteral("Vantle (damaged ")));
        // The first write after the damage is the one that could destroy the old bytes. The kept
        // file must still hold exactly those bytes afterwards, and the new file must hold the
        // change.
        defaults.setValue(QStringLiteral("canvasShowGrid"), true);
        QFile aside(defaults.setAsidePath());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), damaged);
        EXPECT_TRUE(UserDefaults(path).boolValue(QStringLiteral("canvasShowGrid")));
    }
}

// Four bytes at the start of one line used to cost every other setting: the file is set aside
// whole, and what could be read of it stays in force.
TEST_F(UserDefaultsTest, TheReadableSettingsOfADamagedFileAreKept) {
    QFile damaged(file());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[General]\nappearance=dark\ncanvasGridSize=20\n[[[[defaultCompression=UDBZ\n"
                  "canvasShowGrid=true\n");
    // Closing writes out what QFile still buffers, so the store opened next sees the complete
    // file.
    damaged.close();

    UserDefaults defaults(file());
    ASSERT_FALSE(defaults.setAsidePath().isEmpty());
    EXPECT_EQ(defaults.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("canvasGridSize")), 20.0);
    defaults.setValue(QStringLiteral("canvasSnapping"), false);

    // A second opening must find a whole file. If the repair were not written back, the damage
    // would be met again and set aside a second time.
    const UserDefaults reread(file());
    EXPECT_TRUE(reread.setAsidePath().isEmpty()) << "set aside once";
    EXPECT_EQ(reread.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(reread.doubleValue(QStringLiteral("canvasGridSize")), 20.0);
    EXPECT_FALSE(reread.boolValue(QStringLiteral("canvasSnapping")));
}

// The settings of each type the application keeps, as QSettings writes them: texts with commas,
// quotes, a ';', an '=' and letters beyond ASCII, Booleans, numbers, a list of paths, and a key
// whose "/" puts it in a section of its own.
const QList<std::pair<QString, QVariant>>& storedSettings() {
    // Every value here differs from its key's default; otherwise a lost setting could not be told
    // from a kept one. The order matters too: the case of the cut file expects recentProjectPaths
    // and the two settings after it to be the ones lost.
    static const QList<std::pair<QString, QVariant>> settings{
        {QStringLiteral("appearance"), QStringLiteral("dark")},
        {QStringLiteral("canvasGridSize"), 16.0},
        {QStringLiteral("canvasShowGrid"), true},
        {QStringLiteral("defaultDestination"), QStringLiteral("/home/ann/Exports, \"final\" – Übersicht")},
        {QStringLiteral("notaryKeychainProfile"), QStringLiteral("team;profile=1")},
        {QStringLiteral("recentProjectPaths"),
         QStringList{QStringLiteral("/home/ann/A, B.vantle"), QStringLiteral("/home/ann/Ünï \"q\".vantle")}},
        {QStringLiteral("setupAssistantCompleted"), true},
        {QStringLiteral("inspector.collapsed.Size / Position"), true},
    };
    return settings;
}

// The file's bytes with the line that starts with `start` changed by `change`.
QByteArray withLine(const QByteArray& file, const QByteArray& start,
                    const std::function<QByteArray(const QByteArray&)>& change) {
    // Splitting and joining at the same character gives the other lines back unchanged. Only the
    // first match is altered, and `change` may return text with a line break in it, which adds a
    // line.
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith(start)) {
            line = change(line);
            return lines.join('\n');
        }
    }
    // A missing line fails the test at once, since the undamaged bytes returned here would make
    // the caller's case meaningless.
    ADD_FAILURE() << "no line starts with " << start.toStdString();
    return file;
}

// QSettings makes no sense of anything below a damaged line, and reads a file cut short or full of
// bytes it never wrote without a word: each is set aside once, every setting that can still be
// read stays in force, and the next change is saved.
TEST_F(UserDefaultsTest, EveryReadableSettingOfADamagedFileIsKept) {
    {
        UserDefaults writer(file());
        for (const auto& [key, value] : storedSettings())
            writer.setValue(key, value);
    }
    QFile written(file());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray whole = written.readAll();
    written.close();

    // Keeps the pointer and not a copy, so it is meant for string literals. The return type is
    // spelt out because with QStringBuilder switched on + yields an expression that refers to its
    // operands, and the temporary among them would be gone after the return.
    const auto prefixed = [](const char* bytes) {
        return [bytes](const QByteArray& line) -> QByteArray { return QByteArray(bytes) + line; };
    };
    // Leaves the matched line whole and puts a damaged one below it, so no stored setting is lost
    // by the change itself.
    const auto followedBy = [](const QByteArray& bytes) {
        return [bytes](const QByteArray& line) -> QByteArray { return line + '\n' + bytes; };
    };
    QStringList everyKey;
    for (const auto& setting : storedSettings())
        everyKey << setting.first;
    // The cut keeps 28 bytes of the line: 19 for "recentProjectPaths=", 8 for "/home/an" and 1
    // because sizeof counts the literal's final NUL, which ends inside the first path. The arrays
    // given a length (9, 7, 13) need it where a NUL inside would end the text early. The open
    // quote spoils defaultCompression, which is not among the stored settings, so that case loses
    // none of them.
    const struct {
        const char* what;
        QByteArray damaged;
        QStringList lost;
    } cases[] = {
        {"a [[[[ line in the middle",
         withLine(whole, "canvasShowGrid=", prefixed("[[[[")),
         {QStringLiteral("canvasShowGrid")}},
        {"cut in the middle of a line",
         whole.left(whole.indexOf("recentProjectPaths=") + int(sizeof "recentProjectPaths=/home/an")),
         {QStringLiteral("recentProjectPaths"), QStringLiteral("setupAssistantCompleted"),
          QStringLiteral("inspector.collapsed.Size / Position")}},
        {"random bytes",
         withLine(whole, "canvasShowGrid=", followedBy(QByteArray("\x93\xff\x01q=\x80\"\x1b[", 9))),
         {}},
        {"a NUL inside",
         withLine(whole, "defaultDestination=",
                  [](QByteArray line) { return line.replace("Exports", QByteArray("Exp\0rts", 7)); }),
         {QStringLiteral("defaultDestination")}},
        {"an unterminated section", withLine(whole, "canvasGridSize=", followedBy("[Unclosed")), {}},
        {"an open quote", withLine(whole, "canvasGridSize=", followedBy("defaultCompression=\"UDBZ")), {}},
        {"nothing but random bytes", QByteArray("\xde\xad\xbe\xef\x00\x01[[\n\xff=\xfe\n", 13), everyKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of its own for each case, so that the count of files at the end of the loop
        // concerns this case alone.
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("Vantle.conf"));
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(c.damaged);
        damaged.close();

        UserDefaults defaults(path);
        ASSERT_FALSE(defaults.setAsidePath().isEmpty());
        QFile aside(defaults.setAsidePath());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        // The kept copy has to equal the damaged file byte for byte, NULs and invalid bytes
        // included.
        EXPECT_EQ(aside.readAll(), c.damaged);
        for (const auto& [key, value] : storedSettings()) {
            const bool lost = c.lost.contains(key);
            // A lost setting must read as its default and not as some remnant of the damaged line.
            EXPECT_EQ(defaults.value(key), lost ? UserDefaults::defaultValue(key) : value)
                << key.toStdString();
        }

        QSignalSpy failed(&defaults, &UserDefaults::writeFailed);
        defaults.setValue(QStringLiteral("canvasSnapping"), false);
        EXPECT_EQ(failed.count(), 0);
        // Opened anew after the change, so this tests the file as repaired and saved, where the
        // loop above tested the values held by the first instance.
        const UserDefaults reread(path);
        EXPECT_TRUE(reread.setAsidePath().isEmpty()) << "set aside again";
        EXPECT_FALSE(reread.boolValue(QStringLiteral("canvasSnapping")));
        for (const auto& [key, value] : storedSettings()) {
            if (!c.lost.contains(key)) {
                EXPECT_EQ(reread.value(key), value) << key.toStdString();
            }
        }
        // The settings file and the one kept copy. Hidden files are listed as well, so a temporary
        // file left behind by the repair would be counted.
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

// The settings above as QSettings writes them, with a line in the middle damaged ("[[[[" before
// canvasShowGrid), which QSettings would read as a section taking every key below it.
QByteArray damagedSettingsFile() {
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("whole.conf"));
    {
        UserDefaults writer(path);
        for (const auto& [key, value] : storedSettings())
            writer.setValue(key, value);
    }
    QFile written(path);
    // An empty result stands for failure; the tests that use it stop on it before going further.
    if (!written.open(QIODevice::ReadOnly))
        return {};
    return withLine(written.readAll(),
                    "canvasShowGrid=", [](const QByteArray& line) -> QByteArray { return "[[[[" + line; });
}

// A file that cannot be opened reads as empty. Comparing with the damaged bytes, which are not
// empty, therefore also fails when the file is missing.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every setting the damaged file holds, but the one on its damaged line, is read as it was stored.
void expectEveryReadableSetting(const UserDefaults& defaults) {
    for (const auto& [key, value] : storedSettings()) {
        if (key != QLatin1String("canvasShowGrid")) {
            EXPECT_EQ(defaults.value(key), value) << key.toStdString();
        }
    }
}

// A way the disk refuses the set-aside of a damaged settings file, until it is ended.
struct DiskFault {
    // The faults are held and destroyed through a pointer to this base, and their destructors undo
    // real changes to the system.
    virtual ~DiskFault() = default;
    // Lifts the fault while the object lives on, so one store can be watched before and after.
    virtual void end() = 0;
    // Empty when the fault holds; else why it cannot be produced here.
    QString notProduced;
};

// One way for the disk to refuse, with the system error and the advice that the store's message
// must both contain. The function is given a folder that need not exist yet and has to bring it
// about itself.
struct FailingDiskCase {
    const char* name;
    int cause; // the errno the failure is to be named by
    const char* advice;
    // Puts the damaged file at `file` in `folder`, then makes the fault.
    std::function<std::unique_ptr<DiskFault>(const QString& folder, const QString& file,
                                             const QByteArray& damaged)>
        fault;
};

// An ASSERT returns only from the function it stands in, so a failure here is recorded while the
// caller goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

const FailingDiskCase kFailingDisks[] = {
    {"FullFileSystem", ENOSPC, "Make room on the disk",
     [](const QString& folder, const QString& file, const QByteArray& damaged) {
         // Members are destroyed in reverse order, so the changed TMPDIR goes before the disk it
         // points to.
         struct Full : DiskFault {
             std::unique_ptr<test::SmallDisk> disk;
             // The temporary folder on the same full disk, as it often is.
             std::unique_ptr<test::ScopedEnvironment> temporaryFolder;
             QString filler;
             void end() override { QFile::remove(filler); }
         };
         auto full = std::make_unique<Full>();
         full->disk = std::make_unique<test::SmallDisk>(folder, QStringLiteral("256k"));
         // Without the mount, filling the folder would fill the real disk, so the function returns
         // before it writes anything.
         if (!full->disk->mounted()) {
             full->notProduced = QStringLiteral("mounting a small file system takes the superuser");
             return std::unique_ptr<DiskFault>(std::move(full));
         }
         // Written while there is still room; the filler then takes the rest.
         writeFile(file, damaged);
         full->temporaryFolder = std::make_unique<test::ScopedEnvironment>("TMPDIR", folder);
         full->filler = folder + QStringLiteral("/filler");
         QFile filler(full->filler);
         EXPECT_TRUE(filler.open(QIODevice::WriteOnly));
         const QByteArray block(4096, 'x');
         // QFile buffers writes, so a block can seem written on a full disk. Flushing after each
         // one makes the refusal show, and the loop ends at the first write or flush that falls
         // short.
         while (filler.write(block) == block.size() && filler.flush()) {
         }
         return std::unique_ptr<DiskFault>(std::move(full));
     }},
    {"FolderThatCannotBeWritten", EACCES, "Check that its folder can be written to",
     [](const QString& folder, const QString& file, const QByteArray& damaged) {
         struct ReadOnlyFolder : DiskFault {
             QString folder;
             std::unique_ptr<test::PermissionsBind> permissions = std::make_unique<test::PermissionsBind>();
             // Called by the test and again by the destructor. A second call does no harm: the
             // same permissions are set once more, and resetting an empty pointer does nothing.
             void end() override {
                 QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                 permissions.reset();
             }
             // Gives the folder its write permission back even if the test stops early; otherwise
             // the temporary folder around it could not be removed.
             ~ReadOnlyFolder() override { end(); }
         };
         auto readOnly = std::make_unique<ReadOnlyFolder>();
         readOnly->folder = folder;
         QDir().mkpath(folder);
         writeFile(file, damaged);
         // The superuser may write whatever the permission bits say, so the fault exists only if
         // that power has been set aside.
         if (!readOnly->permissions->holds())
             readOnly->notProduced =
                 QStringLiteral("the superuser's power over permissions could not be set aside");
         // Reading and entering stay allowed, so the damaged file can still be opened and its
         // settings read. What fails is creating, renaming or removing names in the folder.
         EXPECT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
         return std::unique_ptr<DiskFault>(std::move(readOnly));
     }},
    {"FileLockedAgainstChanges", EPERM, "Check that the file is not locked against changes",
     [](const QString& folder, const QString& file, const QByteArray& damaged) {
         struct Locked : DiskFault {
             std::unique_ptr<test::LockedAgainstChanges> lock;
             void end() override { lock.reset(); }
         };
         auto locked = std::make_unique<Locked>();
         QDir().mkpath(folder);
         // Must come before the lock, after which the file can no longer be written.
         writeFile(file, damaged);
         locked->lock = std::make_unique<test::LockedAgainstChanges>(file);
         if (!locked->lock->locked())
             locked->notProduced = QStringLiteral("locking a file against changes takes the superuser and a "
                                                  "file system with inode flags");
         return std::unique_ptr<DiskFault>(std::move(locked));
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const FailingDiskCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedFileOnAFailingDisk : public ::testing::TestWithParam<FailingDiskCase> {};

// While the damaged file cannot be set aside it stays as it is, whatever is changed: what can be
// read of it is in force, and each failure is said by its real cause. Once the disk takes it, the
// next change sets it aside and is saved with every readable setting, and the next start reads
// them all.
TEST_P(DamagedFileOnAFailingDisk, StaysAsItIsUntilItCanBeSetAsideAndLosesNoSetting) {
    const FailingDiskCase& c = GetParam();
    const QByteArray damaged = damagedSettingsFile();
    ASSERT_FALSE(damaged.isEmpty());
    QTemporaryDir scratch;
    // Only named here. The fault creates it, as a plain folder or as the place where the small
    // disk is mounted.
    const QString folder = scratch.filePath(QStringLiteral("Vantle"));
    const QString path = folder + QStringLiteral("/Vantle.conf");
    // The same text the system gives for the error, so the comparison holds in whatever language
    // it comes.
    const QString cause = QString::fromLocal8Bit(std::strerror(c.cause));
    // Declared after the temporary folder and so destroyed before it: permissions, lock and mount
    // are undone by the time the folder is removed.
    const std::unique_ptr<DiskFault> fault = c.fault(folder, path, damaged);
    if (!fault->notProduced.isEmpty())
        GTEST_SKIP() << fault->notProduced.toStdString();
    {
        UserDefaults defaults(path);
        // Nothing has been set aside, and the reason is kept to be asked for, because no signal
        // can reach anyone during construction.
        EXPECT_TRUE(defaults.setAsidePath().isEmpty());
        EXPECT_TRUE(defaults.repairFailure().contains(cause)) << defaults.repairFailure().toStdString();
        EXPECT_TRUE(defaults.repairFailure().contains(QLatin1String(c.advice)))
            << defaults.repairFailure().toStdString();
        expectEveryReadableSetting(defaults);

        QSignalSpy failed(&defaults, &UserDefaults::writeFailed);
        defaults.setValue(QStringLiteral("canvasSnapping"), false);
        ASSERT_EQ(failed.count(), 1);
        EXPECT_TRUE(failed.first().first().toString().contains(cause))
            << failed.first().first().toString().toStdString();
        // The damaged file has no canvasSnapping, so its default, true, must stay in force after
        // the failed change.
        EXPECT_TRUE(defaults.boolValue(QStringLiteral("canvasSnapping")));
        EXPECT_EQ(contentsOf(path), damaged);
        // The filter leaves out the filler of the full disk. Nothing else with the store's name
        // may lie there, neither a kept copy nor a half-written one.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Vantle")),
                  QStringList{QStringLiteral("Vantle.conf")});

        fault->end();
        QSignalSpy setAside(&defaults, &UserDefaults::fileSetAside);
        // The same call as before must not be taken for a value already in force: the first try
        // failed, so the store still reads true.
        defaults.setValue(QStringLiteral("canvasSnapping"), false);
        // Still the one failure from before the fault ended; the retry has added none.
        EXPECT_EQ(failed.count(), 1);
        ASSERT_EQ(setAside.count(), 1);
        EXPECT_EQ(contentsOf(setAside.first().first().toString()), damaged);
        expectEveryReadableSetting(defaults);
    }

    // Stands for the next start of the application. The first store is gone by now, so everything
    // is read afresh.
    const UserDefaults next(path);
    EXPECT_TRUE(next.repairFailure().isEmpty());
    expectEveryReadableSetting(next);
    EXPECT_FALSE(next.boolValue(QStringLiteral("canvasSnapping")));
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    // value(0) gives an empty name if no kept copy exists. The path is then the folder itself,
    // which reads as empty, and the comparison fails.
    EXPECT_EQ(contentsOf(folder + QLatin1Char('/') + left.filter(QStringLiteral("damaged")).value(0)),
              damaged);
}

// The case's name replaces the running number in the test's name. GoogleTest allows only letters,
// digits and underscores there, so the names are written without spaces.
INSTANTIATE_TEST_SUITE_P(UserDefaults, DamagedFileOnAFailingDisk, ::testing::ValuesIn(kFailingDisks),
                         [](const auto& info) { return std::string(info.param.name); });

// Run by the tests below in a process of its own, stopped at the system call they choose.
TEST(UserDefaultsChild, DISABLED_OpensTheFileTheParentNames) {
    // The path comes through the environment because the test is run by the binary's own main,
    // which takes no argument for it. The DISABLED_ prefix keeps it out of ordinary runs, and
    // without the variable it skips.
    const QString path = qEnvironmentVariable("VANTLE_TEST_SETTINGS_FILE");
    if (path.isEmpty())
        GTEST_SKIP();
    // Constructing the store is the whole start: it reads the file and sets it aside if it is
    // damaged.
    const UserDefaults defaults(path);
}

// One interruption of a start and the state it must leave. The number of copies is checked only
// for a start that was killed.
struct StoppedStartCase {
    const char* name;
    // strace's "inject=" expression that stops or fails the start.
    const char* injection;
    // Whether the start is killed, and how many kept copies of the damaged file it leaves then.
    bool killed;
    int copiesLeft;
};

// The rows follow the order of the steps: the damaged file first gets a second name by a hard
// link, then the new file is renamed over the old name. Killed at the link there is no copy yet,
// killed at the rename there is one. In the last row the link merely fails, and the start has to
// finish without it.
const StoppedStartCase kStoppedStarts[] = {
    {"KilledBeforeTheDamagedFileIsKept", "inject=link,linkat:signal=KILL", true, 0},
    {"KilledBeforeTheNewFileTakesTheName", "inject=rename,renameat,renameat2:signal=KILL", true, 1},
    {"OnAFileSystemWithoutHardLinks", "inject=link,linkat:error=EPERM", false, 0},
};

void PrintTo(const StoppedStartCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedFileStartStopped : public ::testing::TestWithParam<StoppedStartCase> {};

// A start stopped between the steps that set a damaged file aside leaves the damaged file at its
// name, or the new one: the next start finds every readable setting, the damaged bytes kept once,
// and nothing else the stopped start wrote.
TEST_P(DamagedFileStartStopped, LeavesAWholeFileAtTheNameAndTheDamagedBytesKept) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the system calls are named as x86-64's";
#endif
    // Without strace nothing could stop the child at a chosen system call.
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    const StoppedStartCase& c = GetParam();
    const QByteArray damaged = damagedSettingsFile();
    ASSERT_FALSE(damaged.isEmpty());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Vantle.conf"));
    writeFile(path, damaged);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTLE_TEST_SETTINGS_FILE"), path);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same test binary under strace with a filter for the child test alone. -f follows
    // its threads and processes, -o sends the trace to /dev/null so that the output read later is
    // the child's own, and the traced calls are those named in the injections.
    child.start(QStringLiteral("strace"),
                {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                 QStringLiteral("/dev/null"), QStringLiteral("-e"),
                 QStringLiteral("trace=link,linkat,rename,renameat,renameat2"), QStringLiteral("-e"),
                 QString::fromLatin1(c.injection), QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=UserDefaultsChild.*"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    // Waits up to 60 seconds, so a child that hangs fails the test and does not block the run.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    // A killed child can show in two ways: strace ends by the same signal, which Qt reports as a
    // crash, or an exit code of 128 + 9 = 137 is passed on. Either counts as killed, and neither
    // may occur in the case that only fails the link.
    EXPECT_EQ(child.exitStatus() == QProcess::CrashExit || child.exitCode() == 128 + SIGKILL, c.killed)
        << output.toStdString();
    if (c.killed) {
        // Stopped where it was meant to be: the new file written beside the damaged one, still at
        // its name.
        EXPECT_EQ(contentsOf(path), damaged);
        EXPECT_EQ(QDir(folder.path())
                      .entryList(QDir::Files | QDir::Hidden)
                      .filter(QStringLiteral(".repaired."))
                      .size(),
                  1);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).filter(QStringLiteral("(damaged ")).size(),
                  c.copiesLeft);
    }

    // The next start, in this process and without interference. After a kill it has to do the
    // repair itself; after the failed link it finds the child's work.
    const UserDefaults next(path);
    expectEveryReadableSetting(next);
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // Two files: a leftover ".repaired." file must be gone, and a copy kept by the stopped start
    // must not have been joined by a second one.
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    EXPECT_EQ(contentsOf(folder.filePath(left.filter(QStringLiteral("damaged")).value(0))), damaged);
    // The name must now lead to the repaired file, not to the damaged one.
    EXPECT_NE(contentsOf(path), damaged);
}

// As above, the case's name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(UserDefaults, DamagedFileStartStopped, ::testing::ValuesIn(kStoppedStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// On a full disk the change is not kept: the value read stays the stored one, what shows it hears
// to read it again, and the failure is said.
TEST_F(UserDefaultsTest, AChangeThatCannotBeWrittenIsSaidAndNotShownAsMade) {
    UserDefaults(file()).setValue(QStringLiteral("appearance"), QStringLiteral("dark"));
    UserDefaults defaults(file());
    // A second instance on the same file, standing for another window that shows the setting.
    const UserDefaults other(file());
    QSignalSpy failed(&defaults, &UserDefaults::writeFailed);
    QSignalSpy heard(&other, &UserDefaults::changed);
    {
        // Lives only for this block, so writing works again for the second attempt below.
        const test::WritesFail full;
        defaults.setValue(QStringLiteral("appearance"), QStringLiteral("light"));
    }
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(file()))
        << failed.first().first().toString().toStdString();
    EXPECT_EQ(defaults.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(other.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
    // It is told once although the stored value is unchanged, so that whatever shows the setting
    // reads it again and does not go on showing "light".
    EXPECT_EQ(heard.count(), 1);
    EXPECT_EQ(UserDefaults(file()).stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));

    // The disk has room again: the next change is written.
    defaults.setValue(QStringLiteral("appearance"), QStringLiteral("light"));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(UserDefaults(file()).stringValue(QStringLiteral("appearance")), QStringLiteral("light"));
}

// The message names what stopped the write, and the advice fits it: a full disk is not a folder
// that cannot be written, nor a file locked against changes, nor the other way round.
TEST_F(UserDefaultsTest, AFailedWriteNamesItsCause) {
    // The full-disk row expects the text of EFBIG, the error of the writes refused under
    // WritesFail, together with the advice to make room. Each function undoes its fault before it
    // returns, because the next case begins by writing the same file.
    const struct {
        const char* what;
        int cause;
        const char* advice;
        // Makes the change under the fault; answers why the fault cannot be produced here, if so.
        std::function<QString(UserDefaults&)> change;
    } cases[] = {
        {"a full disk", EFBIG, "Make room on the disk",
         [](UserDefaults& defaults) {
             const test::WritesFail full;
             defaults.setValue(QStringLiteral("appearance"), QStringLiteral("light"));
             return QString();
         }},
        {"a folder that cannot be written", EACCES, "Check that its folder can be written to",
         [this](UserDefaults& defaults) {
             const test::PermissionsBind permissions;
             EXPECT_TRUE(permissions.holds());
             // Without write permission on the folder no new file can be put beside the old one,
             // though the old one can still be read.
             EXPECT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
             defaults.setValue(QStringLiteral("appearance"), QStringLiteral("light"));
             QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             return QString();
         }},
        {"a file locked against changes", EPERM, "Check that the file is not locked against changes",
         [this](UserDefaults& defaults) {
             const test::LockedAgainstChanges locked(file());
             if (!locked.locked())
                 return QStringLiteral("locking a file against changes takes the superuser and a file "
                                       "system with inode flags");
             defaults.setValue(QStringLiteral("appearance"), QStringLiteral("light"));
             return QString();
         }},
    };
    // Faults that cannot be made here are collected, so the remaining cases still run and the skip
    // at the end can name what was left out.
    QStringList notProduced;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts every case from the same stored value, "dark", so that the change to "light" is a
        // real one.
        UserDefaults(file()).setValue(QStringLiteral("appearance"), QStringLiteral("dark"));
        UserDefaults defaults(file());
        QSignalSpy failed(&defaults, &UserDefaults::writeFailed);
        // A reason means that the fault was not there and the change not made, so the checks below
        // would have nothing to look at.
        if (const QString why = c.change(defaults); !why.isEmpty()) {
            notProduced << QString::fromLatin1(c.what) + QStringLiteral(": ") + why;
            continue;
        }
        ASSERT_EQ(failed.count(), 1);
        const QString message = failed.first().first().toString();
        EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(c.cause))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.advice))) << message.toStdString();
        EXPECT_EQ(UserDefaults(file()).stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
        // After a failed write only the settings file may remain, unaccompanied by a temporary
        // file or a kept copy.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(u' '),
                  QStringLiteral("defaults.conf"));
    }
    if (!notProduced.isEmpty())
        GTEST_SKIP() << notProduced.join(QStringLiteral("; ")).toStdString();
}

// The counterpart to the damage tests: a sound file must not be renamed or rewritten as damaged
// when it is opened.
TEST_F(UserDefaultsTest, AWholeFileStaysWhereItIs) {
    UserDefaults(file()).setValue(QStringLiteral("appearance"), QStringLiteral("dark"));
    const UserDefaults defaults(file());
    EXPECT_TRUE(defaults.setAsidePath().isEmpty());
    EXPECT_EQ(defaults.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
}

// Relies on XDG_CONFIG_HOME being set for the test run. Were it unset, the expected path would
// shrink to /Vantle/Vantle.conf.
TEST(UserDefaultsStandard, LivesInTheConfigurationFolder) {
    EXPECT_EQ(UserDefaults::standardFilePath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Vantle/Vantle.conf"));
}

} // namespace
} // namespace vantle::platform
