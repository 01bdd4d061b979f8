/*
 * Checks how Mac attribute names map to Linux ones, and how values are set, read, listed and
 * removed on a real file. The mapping test needs no disk. The others share a fixture that makes
 * one empty file per test and skips where user attributes cannot be set.
 */
#include "Platform/ExtendedAttributes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle::platform {
namespace {

TEST(ExtendedAttributes, MacNamesLiveInTheUserNamespace) {
    const struct {
        const char* mac;
        const char* linux_;
    } cases[] = {
        {"com.apple.FinderInfo", "user.com.apple.FinderInfo"},
        {"com.apple.ResourceFork", "user.com.apple.ResourceFork"},
        {"user.odd", "user.user.odd"},
    };
    // The prefix is added even to a name that already starts with it: "user.odd" becomes
    // "user.user.odd", so taking one prefix off gives back the same name.
    for (const auto& c : cases) {
        EXPECT_EQ(ExtendedAttributes::linuxName(QString::fromLatin1(c.mac)), QByteArray(c.linux_));
        EXPECT_EQ(ExtendedAttributes::macName(QByteArray(c.linux_)), QString::fromLatin1(c.mac));
    }
    EXPECT_TRUE(ExtendedAttributes::macName("security.selinux").isEmpty());
    EXPECT_TRUE(ExtendedAttributes::macName("trusted.x").isEmpty());
}

class ExtendedAttributesOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.filePath(QStringLiteral("item"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QString error;
        if (!ExtendedAttributes::set(path, QStringLiteral("probe"), "1", &error))
            GTEST_SKIP() << "this file system keeps no user attributes: " << error.toStdString();
        // Removed again because the tests compare the whole list of attributes.
        ExtendedAttributes::remove(path, QStringLiteral("probe"));
    }
    QTemporaryDir folder;
    QString path;
};

TEST_F(ExtendedAttributesOnDisk, FinderInfoRoundTripsUnderItsMacName) {
    // Nearly all of the value is zero bytes, so the comparison below fails if it is cut at the
    // first zero as a C string would be.
    QByteArray finderInfo(32, '\0');
    finderInfo[8] = 0x04; // the custom-icon flag
    QString error;
    ASSERT_TRUE(ExtendedAttributes::set(path, QStringLiteral("com.apple.FinderInfo"), finderInfo, &error))
        << error.toStdString();

    EXPECT_EQ(ExtendedAttributes::get(path, QStringLiteral("com.apple.FinderInfo")), finderInfo);
    EXPECT_EQ(ExtendedAttributes::list(path), QStringList{QStringLiteral("com.apple.FinderInfo")});

    ASSERT_TRUE(ExtendedAttributes::remove(path, QStringLiteral("com.apple.FinderInfo")));
    EXPECT_EQ(ExtendedAttributes::list(path), QStringList{});
}

// More names than one small read holds: the list is read again at its full size.
TEST_F(ExtendedAttributesOnDisk, ListsManyLongNames) {
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        // The zero-padded number keeps `expected` in sorted order as it grows, so only the listed
        // names need sorting later.
        const QString name =
            QStringLiteral("org.example.%1.").arg(i, 2, 10, QLatin1Char('0')) + QString(40, u'n');
        if (!ExtendedAttributes::set(path, name, "v"))
            break; // the file system's room for names is full
        expected << name;
    }
    // Each name counts 5 bytes for "user." and 55 of its own, so at least 18 must have been stored
    // (18 * 60 = 1080) to outgrow a small read.
    ASSERT_GT(expected.size() * (5 + expected.first().size()), 1024);
    std::optional<QStringList> listed = ExtendedAttributes::list(path);
    ASSERT_TRUE(listed);
    listed->sort();
    EXPECT_EQ(*listed, expected);
}

TEST_F(ExtendedAttributesOnDisk, AbsenceIsNotAnError) {
    QString error;
    // An absent attribute and a failed read both give an empty optional; only the error text tells
    // them apart.
    EXPECT_EQ(ExtendedAttributes::get(path, QStringLiteral("com.apple.FinderInfo"), &error), std::nullopt);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(ExtendedAttributes::remove(path, QStringLiteral("com.apple.FinderInfo"), &error));
}

TEST_F(ExtendedAttributesOnDisk, AMissingFileIsReported) {
    QString error;
    EXPECT_EQ(ExtendedAttributes::get(folder.filePath(QStringLiteral("none")), QStringLiteral("x"), &error),
              std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ExtendedAttributes::set(folder.filePath(QStringLiteral("none")), QStringLiteral("x"), "v"));
    // A missing file gives no list at all, whereas a file without attributes gives an empty one.
    EXPECT_EQ(ExtendedAttributes::list(folder.filePath(QStringLiteral("none"))), std::nullopt);
}

} // namespace
} // namespace vantle::platform
