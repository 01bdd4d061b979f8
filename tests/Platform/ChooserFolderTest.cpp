#include "Platform/ChooserFolder.h"

#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFile>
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
    ASSERT_TRUE(QDir().mkpath(pictures + QStringLiteral("/Tool.app")));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    const QString home = QDir::homePath();

    struct Case {
        const char* name;
        std::optional<QString> stored;
        std::optional<QString> chosen;
        QString expected;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults defaults(root.filePath(QStringLiteral("defaults.conf")));
        defaults.remove(kKey);
        if (c.stored)
            defaults.setValue(kKey, *c.stored);
        if (c.chosen)
            ChooserFolder::remember(defaults, kKey, *c.chosen);
        EXPECT_EQ(ChooserFolder::start(defaults, kKey), c.expected);
    }
}

} // namespace
} // namespace vantle::platform
