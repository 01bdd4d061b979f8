#include "Platform/UserDefaults.h"

#include "Support/WritesFail.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle::platform {
namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString file() const { return folder.filePath(QStringLiteral("defaults.conf")); }
};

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
        EXPECT_FALSE(defaults.contains(QString::fromLatin1(c.key)));
    }
    EXPECT_FALSE(UserDefaults::defaultValue(QStringLiteral("noSuchKey")).isValid());
}

TEST_F(UserDefaultsTest, StoredValuesComeBackWithTheTypeOfTheirDefault) {
    {
        UserDefaults writer(file());
        writer.setValue(QStringLiteral("canvasSnapping"), false);
        writer.setValue(QStringLiteral("canvasGridSize"), 16);
        writer.setValue(QStringLiteral("recentProjectPaths"), QStringList{QStringLiteral("/a b.vantle")});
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

    ASSERT_EQ(heardBySettings.count(), 1);
    ASSERT_EQ(heardByPage.count(), 1);
    EXPECT_EQ(heardByPage.at(0).at(0).toString(), QStringLiteral("appearance"));
    EXPECT_EQ(page.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));

    page.remove(QStringLiteral("appearance"));
    EXPECT_EQ(heardBySettings.count(), 2);
    EXPECT_EQ(settingsWindow.stringValue(QStringLiteral("appearance")), QStringLiteral("system"));
}

TEST_F(UserDefaultsTest, WritingTheValueAlreadyInForceNotifiesNoOne) {
    UserDefaults defaults(file());
    QSignalSpy heard(&defaults, &UserDefaults::changed);
    defaults.setValue(QStringLiteral("canvasSnapping"), true); // the default
    defaults.remove(QStringLiteral("hasLaunchedBefore"));      // never set
    EXPECT_EQ(heard.count(), 0);
}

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
    const QList<QByteArray> damagedFiles{"[General]\nappearance=dark\n[Unclosed", "[Gen\xff\xfe"};
    for (const QByteArray& damaged : damagedFiles) {
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("Vantle.conf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        UserDefaults defaults(path);
        ASSERT_FALSE(defaults.setAsidePath().isEmpty()) << damaged.toStdString();
        EXPECT_TRUE(
            QFileInfo(defaults.setAsidePath()).fileName().startsWith(QStringLiteral("Vantle (damaged ")));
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
    damaged.close();

    UserDefaults defaults(file());
    ASSERT_FALSE(defaults.setAsidePath().isEmpty());
    EXPECT_EQ(defaults.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("canvasGridSize")), 20.0);
    defaults.setValue(QStringLiteral("canvasSnapping"), false);

    const UserDefaults reread(file());
    EXPECT_TRUE(reread.setAsidePath().isEmpty()) << "set aside once";
    EXPECT_EQ(reread.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(reread.doubleValue(QStringLiteral("canvasGridSize")), 20.0);
    EXPECT_FALSE(reread.boolValue(QStringLiteral("canvasSnapping")));
}

// On a full disk the change is not kept: the value read stays the stored one, what shows it hears
// to read it again, and the failure is said.
TEST_F(UserDefaultsTest, AChangeThatCannotBeWrittenIsSaidAndNotShownAsMade) {
    UserDefaults(file()).setValue(QStringLiteral("appearance"), QStringLiteral("dark"));
    UserDefaults defaults(file());
    const UserDefaults other(file());
    QSignalSpy failed(&defaults, &UserDefaults::writeFailed);
    QSignalSpy heard(&other, &UserDefaults::changed);
    {
        const test::WritesFail full;
        defaults.setValue(QStringLiteral("appearance"), QStringLiteral("light"));
    }
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(file()))
        << failed.first().first().toString().toStdString();
    EXPECT_EQ(defaults.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(other.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(heard.count(), 1);
    EXPECT_EQ(UserDefaults(file()).stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
}

TEST_F(UserDefaultsTest, AWholeFileStaysWhereItIs) {
    UserDefaults(file()).setValue(QStringLiteral("appearance"), QStringLiteral("dark"));
    const UserDefaults defaults(file());
    EXPECT_TRUE(defaults.setAsidePath().isEmpty());
    EXPECT_EQ(defaults.stringValue(QStringLiteral("appearance")), QStringLiteral("dark"));
}

TEST(UserDefaultsStandard, LivesInTheConfigurationFolder) {
    EXPECT_EQ(UserDefaults::standardFilePath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Vantle/Vantle.conf"));
}

} // namespace
} // namespace vantle::platform
