/*
 * These tests cover where a file or folder chooser opens and which answers it accepts.
 * ChooserFolder::remember() stores the folder of a choice and start() reads it back, falling back
 * to home when the stored value is of no use. AppBundleFolder::enclosing() tells whether a path
 * leads into an app, and the last test checks that a folder chooser asks again until it gets a
 * folder outside one or is cancelled. Apps are plain folders here, made in temporary directories.
 */
#include "Platform/ChooserFolder.h"

#include "Platform/AppBundleFolder.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace vantle::platform {
namespace {

const QString kKey = QString::fromLatin1(UserDefaultKeys::lastPictureFolder);

TEST(ChooserFolder, OpensInTheRememberedFolderWhileItExistsAndElseAtHome) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString pictures = root.filePath(QStringLiteral("Pictures"));
    const QString gone = root.filePath(QStringLiteral("Gone"));
    const QString file = pictures + QStringLiteral("/Background.png");
    ASSERT_TRUE(QDir().mkpath(pictures + QStringLiteral("/Tool.app/Contents")));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    const QString home = QDir::homePath();

    // A stored value is what an earlier run left behind, and a chosen one is passed to remember()
    // first; an absent value skips that step.
    struct Case {
        const char* name;
        std::optional<QString> stored;
        std::optional<QString> chosen;
        QString expected;
    };
    // A remembered file opens the folder that holds it. The chosen "Tool.app/" gives its parent,
    // so the trailing slash must not make the bundle itself the folder. A relative choice is
    // ignored, which leaves the stored folder in force. For paths in an app the expected folder is
    // canonical, because links are followed to find the app.
    const Case cases[] = {
        {"never used", std::nullopt, std::nullopt, home},
        {"remembered folder", pictures, std::nullopt, pictures},
        {"remembered folder deleted since", gone, std::nullopt, home},
        {"remembered file", file, std::nullopt, pictures},
        {"relative path (would mean the working folder)", QStringLiteral("Pictures"), std::nullopt, home},
        {"a chosen file", std::nullopt, file, pictures},
        {"a chosen bundle, with a trailing slash", std::nullopt, pictures + QStringLiteral("/Tool.app/"),
         pictures},
        {"a relative choice keeps the folder before", pictures, QStringLiteral("Tool.app"), pictures},
        // One more click there would pick a folder of the app.
        {"remembered app", pictures + QStringLiteral("/Tool.app"), std::nullopt,
         QFileInfo(pictures).canonicalFilePath()},
        {"remembered folder inside an app", pictures + QStringLiteral("/Tool.app/Contents"), std::nullopt,
         QFileInfo(pictures).canonicalFilePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults defaults(root.filePath(QStringLiteral("defaults.conf")));
        // The cases share one defaults file, so the value of the case before has to go first.
        defaults.remove(kKey);
        if (c.stored)
            defaults.setValue(kKey, *c.stored);
        // Runs after the stored value is set, so that a choice that is not remembered can be seen
        // to leave it alone.
        if (c.chosen)
            ChooserFolder::remember(defaults, kKey, *c.chosen);
        EXPECT_EQ(ChooserFolder::start(defaults, kKey), c.expected);
    }
}

// On Linux an app is a folder: a path leads into one when any folder on the way, after links are
// followed, is named like an app.
TEST(AppBundleFolder, FindsTheOutermostAppOnTheWay) {
    QTemporaryDir temporary;
    // The results have links resolved, so the expected paths must start from a canonical root too;
    // the temporary folder may itself lie behind a link.
    const QString root = QFileInfo(temporary.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Apps/Foo.app/Contents/Helpers/Agent.app")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Apps/Shout.APP")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Apps/.app")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Releases/Notes.app.d")));
    // Opening it for writing creates the file. The name ends in .app, but only a folder counts as
    // an app.
    QFile plain(root + QStringLiteral("/Releases/readme.app"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // The link's own name says nothing of an app. Only following it to Foo.app reveals one.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/Apps/Foo.app"), root + QStringLiteral("/Link")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/Apps"), root + QStringLiteral("/AppsLink")));
    const QString foo = root + QStringLiteral("/Apps/Foo.app");

    struct Case {
        const char* name;
        QString path;
        std::optional<QString> expected;
    };
    // With nested apps the outer one wins: Agent.app inside Foo.app gives Foo.app. The last part
    // need not exist, so Contents/New/Foo.dmg still gives Foo.app, but New.app must exist to
    // count. A folder called just ".app" has no name before the extension and is an ordinary
    // folder.
    const Case cases[] = {
        {"the app itself", foo, foo},
        {"a folder inside it", foo + QStringLiteral("/Contents"), foo},
        {"a helper app inside it: the outer one", foo + QStringLiteral("/Contents/Helpers/Agent.app"), foo},
        {"a file not made yet inside it", foo + QStringLiteral("/Contents/New/Foo.dmg"), foo},
        {"with a trailing slash and dots", foo + QStringLiteral("/Contents/../"), foo},
        {"any letter case", root + QStringLiteral("/Apps/Shout.APP"),
         root + QStringLiteral("/Apps/Shout.APP")},
        {"through a link to the app", root + QStringLiteral("/Link/Contents"), foo},
        {"through a link to its folder", root + QStringLiteral("/AppsLink/Foo.app"), foo},
        {"the folder beside it", root + QStringLiteral("/Apps"), std::nullopt},
        {"a folder named only .app", root + QStringLiteral("/Apps/.app"), std::nullopt},
        {"a name that only contains .app", root + QStringLiteral("/Releases/Notes.app.d"), std::nullopt},
        {"a plain file named like an app", root + QStringLiteral("/Releases/readme.app"), std::nullopt},
        {"a name not made yet", root + QStringLiteral("/Releases/New.app/Foo.dmg"), std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppBundleFolder::enclosing(c.path), c.expected);
    }
}

TEST(ChooserFolder, AFolderChooserRefusesAppsAndOpensAgainBesideThem) {
    QTemporaryDir temporary;
    const QString root = QFileInfo(temporary.path()).canonicalFilePath();
    const QString apps = root + QStringLiteral("/Apps");
    ASSERT_TRUE(QDir().mkpath(apps + QStringLiteral("/Foo.app/Contents")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Releases")));

    struct Case {
        const char* name;
        QString start;
        QStringList answers; // the chooser's answers in turn; an empty one cancels
        std::optional<QString> expected;
        QStringList opened; // where the chooser opened each time
        QStringList refused;
    };
    // In the third case the chooser opens at root, gets Foo.app, refuses it and opens again in
    // Apps, the folder beside the app. A choice of Foo.app/Contents is refused under the name of
    // the app, not of the inner folder. A start inside an app is moved beside it without a
    // message, since the user has not chosen anything yet.
    const Case cases[] = {
        {"a plain folder",
         root,
         {root + QStringLiteral("/Releases")},
         root + QStringLiteral("/Releases"),
         {root},
         {}},
        {"cancelled", root, {QString()}, std::nullopt, {root}, {}},
        {"the app, then a folder",
         root,
         {apps + QStringLiteral("/Foo.app"), root + QStringLiteral("/Releases")},
         root + QStringLiteral("/Releases"),
         {root, apps},
         {QStringLiteral("“Foo.app” is an app, not a folder.")}},
        {"inside the app, then cancelled",
         root,
         {apps + QStringLiteral("/Foo.app/Contents"), QString()},
         std::nullopt,
         {root, apps},
         {QStringLiteral("“Foo.app” is an app, not a folder.")}},
        {"starting inside an app opens beside it",
         apps + QStringLiteral("/Foo.app/Contents"),
         {QString()},
         std::nullopt,
         {apps},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList opened;
        QStringList refused;
        qsizetype turn = 0;
        // The two callbacks stand in for the dialogs: the first records where it was opened and
        // gives the next answer, the second records each refusal.
        const std::optional<QString> chosen = ChooserFolder::chooseFolderOutsideApps(
            c.start,
            [&](const QString& start) -> std::optional<QString> {
                opened << start;
                // Once the answers run out it cancels, so a chooser that asks too often ends the
                // loop and fails on the opened list instead of running forever.
                const QString answer = turn < c.answers.size() ? c.answers[turn++] : QString();
                return answer.isEmpty() ? std::nullopt : std::optional(answer);
            },
            [&](const QString& message, const QString& informativeText) {
                refused << message;
                EXPECT_EQ(informativeText,
                          QStringLiteral("Files are never saved inside an app. Choose a folder outside it."));
            });
        EXPECT_EQ(chosen, c.expected);
        // Compared in full, so one opening too many or in the wrong folder fails even if the final
        // choice is right.
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(refused, c.refused);
    }
}

} // namespace
} // namespace vantle::platform
