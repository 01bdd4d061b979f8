/*
 * A path under the home folder is shortened to start with "~" for display, and other paths come
 * back unchanged. Tables of home, path and expected text pin down where the shortening applies.
 */
#include "Platform/AbbreviatedPath.h"

#include <QDir>
#include <gtest/gtest.h>
#include <tuple>

namespace vantle::platform {
namespace {

TEST(AbbreviatedPath, TheHomeFolderIsWrittenAsATildeOnlyForWholeComponents) {
    using Case = std::tuple<const char*, const char*, const char*>; // home, path, shown
    // The match must end at a component boundary: "/home/user" is no parent of "/home/userx".
    // Letter case counts, and a trailing slash on the home makes no difference. A home that is
    // "/", empty or relative shortens nothing, otherwise "/etc/hosts" would turn into
    // "~/etc/hosts".
    for (const auto& [home, path, shown] : {
             Case{"/home/user", "/home/user/Desktop/Demo.dmg", "~/Desktop/Demo.dmg"},
             Case{"/home/user", "/home/user", "~"},
             Case{"/home/user", "/home/user/", "~/"},
             Case{"/home/user/", "/home/user/Desktop", "~/Desktop"},
             Case{"/home/user", "/home/userx", "/home/userx"},
             Case{"/home/user", "/home/userx/Desktop", "/home/userx/Desktop"},
             Case{"/home/user", "/home/use", "/home/use"},
             Case{"/home/user", "/srv/home/user/Demo.dmg", "/srv/home/user/Demo.dmg"},
             Case{"/home/user", "/home/User/Demo.dmg", "/home/User/Demo.dmg"},
             Case{"/home/user", "Desktop/Demo.dmg", "Desktop/Demo.dmg"},
             Case{"/home/user", "", ""},
             Case{"/", "/etc/hosts", "/etc/hosts"},
             Case{"", "/home/user/Demo.dmg", "/home/user/Demo.dmg"},
             Case{"relative", "relative/Demo.dmg", "relative/Demo.dmg"},
         })
        EXPECT_EQ(abbreviatedPath(QString::fromUtf8(path), QString::fromUtf8(home)), QString::fromUtf8(shown))
            << "home " << home << ", path " << path;
}

// Without a second argument the home is the one QDir::homePath() reports.
TEST(AbbreviatedPath, ByDefaultTheUsersOwnHomeFolderIsAbbreviated) {
    EXPECT_EQ(abbreviatedPath(QDir::homePath() + QStringLiteral("/Desktop/Demo.dmg")),
              QStringLiteral("~/Desktop/Demo.dmg"));
}

} // namespace
} // namespace vantle::platform
