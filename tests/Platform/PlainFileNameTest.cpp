#include "Platform/PlainFileName.h"

#include <gtest/gtest.h>

namespace vantle::platform {
namespace {

TEST(PlainFileName, OnlyANameThatStaysInItsFolderIsPlain) {
    struct Case {
        QString name;
        bool plain;
    };
    const Case cases[] = {
        {QStringLiteral("Vantle.app"), true},
        {QStringLiteral(".DS_Store"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral("a:b"), true}, // the Mac's classic separator is a plain character here
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("x") + QChar(0) + QStringLiteral("y"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.name.toStdString();
}

TEST(PlainFileName, ANameWeWriteIsPlainAndShortenedOnACharacterBoundaryToFit) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // four bytes, two UTF-16 units
    struct Case {
        const char* label;
        QString name;
        QString suffix;
        QString expected; // empty: only the rules below are checked
    };
    const Case cases[] = {
        {"short", QStringLiteral("My App"), QStringLiteral(".dmg"), QStringLiteral("My App.dmg")},
        {"separators", QStringLiteral("../a/b") + QChar(0), QStringLiteral(".dmg"),
         QStringLiteral("..-a-b-.dmg")},
        {"exactly full", QString(251, u'a'), QStringLiteral(".dmg"),
         QString(251, u'a') + QStringLiteral(".dmg")},
        {"one byte over", QString(252, u'a'), QStringLiteral(".dmg"),
         QString(251, u'a') + QStringLiteral(".dmg")},
        {"300 characters", QString(300, u'x'), QStringLiteral(" Preview.png"), {}},
        {"200 two-byte characters", QString(200, u'é'), QStringLiteral(" Preview.png"), {}},
        {"four-byte characters", emoji.repeated(100), QStringLiteral(".dmg"),
         emoji.repeated(62) + QStringLiteral(".dmg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = plainFileName(c.name, c.suffix);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(name, c.expected);
        }
        EXPECT_TRUE(isPlainFileName(name));
        EXPECT_TRUE(name.endsWith(c.suffix));
        EXPECT_LE(name.toUtf8().size(), kLongestFileNameBytes);
        if ((c.name + c.suffix).toUtf8().size() > kLongestFileNameBytes) {
            EXPECT_GT(name.toUtf8().size(), kLongestFileNameBytes - 4) << "shortened no more than needed";
        }
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "no character was cut in half";
    }
}

} // namespace
} // namespace vantle::platform
