/*
 * Checks FinderViewSettings in both directions: the property lists it writes for a Finder window
 * and its icon view, and what it makes of such lists when reading them. The written lists are
 * decoded by python3 through PythonPlist, so a wrong type shows as well as a wrong value. The
 * reading tests use hand-written XML, then .DS_Store files made with DSStoreWriter in a temporary
 * folder, some whole and some cut short. The two death tests run the reader in a child process
 * with limited address space, where returning nothing is the expected outcome.
 */
#include "DMGEngine/Finder/FinderViewSettings.h"

#include "DMGEngine/Finder/DSStoreWriter.h"
#include "PythonPlist.h"
#include "Support/AddressSpaceLimit.h"
#include "Support/DeathTestFolder.h"
#include "Support/HostilePropertyLists.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace vantle::finder {
namespace {

TEST(FinderViewSettingsTest, WindowBoundsDropFractionsAndAddTheTitleBar) {
    struct Case {
        double x, y, width, height;
        const char* bounds;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last row holds what does not fit an integer: NaN is written as 0, and 1e300 and -1e300
    // stop at the limits of a signed 64-bit number.
    const std::vector<Case> cases = {
        {200, 140, 640, 400, "{{200, 140}, {640, 432}}"},
        {200, 140, 640, 400.7, "{{200, 140}, {640, 432}}"},
        {-10.6, 140.9, 640.99, 399.5, "{{-10, 140}, {640, 431}}"},
        {nan, 1e300, -1e300, 0, "{{0, 9223372036854775807}, {-9223372036854775808, 32}}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FinderViewSettings::windowBounds(c.x, c.y, c.width, c.height),
                  QString::fromLatin1(c.bounds));
}

using PythonPlist::typed;

// GTEST_SKIP in SetUp keeps the test body from running, so only the tests on this fixture depend
// on python3; the plain FinderViewSettingsTest cases run without it.
class FinderViewSettingsPythonTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PythonPlist::available())
            GTEST_SKIP() << "python3 is not installed";
    }
};

TEST_F(FinderViewSettingsPythonTest, BrowserWindowSettingsDecodeWithTheirTypes) {
    // The whole object is compared, so a missing or an extra key fails just as a wrong value does.
    const QJsonObject expected{
        {"ContainerShowSidebar", typed("bool", false)},
        {"PreviewPaneVisibility", typed("bool", false)},
        {"ShowPathbar", typed("bool", false)},
        {"ShowSidebar", typed("bool", false)},
        {"ShowStatusBar", typed("bool", false)},
        {"ShowTabView", typed("bool", false)},
        {"ShowToolbar", typed("bool", false)},
        {"SidebarWidth", typed("int", 0)},
        {"WindowBounds", typed("str", "{{200, 140}, {640, 432}}")},
    };
    EXPECT_EQ(PythonPlist::decoded(FinderViewSettings::browserWindow(200, 140, 640, 400.7)), expected);
}

TEST_F(FinderViewSettingsPythonTest, IconViewSettingsDecodeWithTheirTypes) {
    // The alias is opaque here: the bytes that go in must come out as the same hex digits under
    // backgroundImageAlias.
    const QByteArray alias = QByteArray::fromHex("000000000152000200004465");
    for (const bool preview : {false, true}) {
        // The type names carry part of the check, because JSON has a single number type: 128 and
        // 13 must be stored as reals, which python3 reports as float, while viewOptionsVersion and
        // backgroundType must be integers.
        const QJsonObject expected{
            {"viewOptionsVersion", typed("int", 1)},
            {"arrangeBy", typed("str", "none")},
            {"backgroundColorBlue", typed("float", 1.0)},
            {"backgroundColorGreen", typed("float", 1.0)},
            {"backgroundColorRed", typed("float", 1.0)},
            {"backgroundType", typed("int", 2)},
            {"gridOffsetX", typed("float", 0.0)},
            {"gridOffsetY", typed("float", 0.0)},
            {"gridSpacing", typed("float", 100.0)},
            {"iconSize", typed("float", 128.0)},
            {"labelOnBottom", typed("bool", true)},
            {"scrollPositionX", typed("float", 0.0)},
            {"scrollPositionY", typed("float", 0.0)},
            {"showIconPreview", typed("bool", preview)},
            {"showItemInfo", typed("bool", false)},
            {"textSize", typed("float", 13.0)},
            {"backgroundImageAlias", typed("bytes", QString::fromLatin1(alias.toHex()))},
        };
        const QByteArray plist = FinderViewSettings::iconView({128, 13, preview, alias});
        EXPECT_EQ(PythonPlist::decoded(plist), expected) << "showIconPreview " << preview;
    }
}

// A dictionary of the given XML entries: the reader takes XML and binary property lists alike.
QByteArray dictionary(const QString& entries) {
    // The entries go in unescaped, so they must be valid XML themselves; an empty string gives an
    // empty dictionary.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>%1</dict></plist>")
        .arg(entries)
        .toUtf8();
}

// Reading takes the title bar off again: a stored height of 432 reads back as 400, and 33 as 1.
TEST(FinderViewSettingsTest, BrowserWindowsReadBackAsTheirContentArea) {
    using Frame = FinderViewSettings::WindowFrame;
    EXPECT_EQ(FinderViewSettings::readBrowserWindow(FinderViewSettings::browserWindow(200, 140, 640, 400)),
              (Frame{QPointF(200, 140), QSizeF(640, 400)}));
    struct Case {
        const char* entries;
        std::optional<Frame> frame;
    };
    // Fractions survive reading, so -5.5 stays -5.5, and blanks around braces and numbers do not
    // matter. Bounds that leave no usable window, such as a width of 0.5 or a height of 32 with
    // nothing left below the title bar, give no frame at all instead of a corrected one.
    const std::vector<Case> cases = {
        {"<key>WindowBounds</key><string>{{-5.5, 0}, {100, 33}}</string>",
         Frame{QPointF(-5.5, 0), QSizeF(100, 1)}},
        {"<key>WindowBounds</key><string> { {1,2} , {300,232} } </string>",
         Frame{QPointF(1, 2), QSizeF(300, 200)}},
        {"<key>WindowBounds</key><string>{{0, 0}, {100, 32}}</string>", std::nullopt}, // the title bar alone
        {"<key>WindowBounds</key><string>{{0, 0}, {0.5, 100}}</string>", std::nullopt},
        {"<key>WindowBounds</key><string>{{0, 0}, {-100, 100}}</string>", std::nullopt},
        {"<key>WindowBounds</key><string>{0, 0, 100, 100}</string>", std::nullopt},
        // A crafted record: hundreds of digits parse as infinite and read as no bounds; a finite
        // but absurd size is held to the largest window.
        {"<key>WindowBounds</key><string>{{0, 0}, {100, 1%1}}</string>", std::nullopt},
        {"<key>WindowBounds</key><string>{{0, 0}, {1%1, 100}}</string>", std::nullopt},
        {"<key>WindowBounds</key><string>{{-1%1, 0}, {100, 100}}</string>", std::nullopt},
        {"<key>WindowBounds</key><string>{{7, 8}, {20000, 1%2}}</string>",
         Frame{QPointF(7, 8), QSizeF(10000, 10000)}},
        {"<key>WindowBounds</key><integer>3</integer>", std::nullopt},
        {"", std::nullopt},
    };
    // A 1 followed by 400 zeros lies beyond the largest double, about 1.8e308. With 40 zeros it is
    // the finite 1e40, which is cut down to 10000 like the width of 20000 beside it.
    const QString hugeDigits(400, QLatin1Char('0'));
    const QString largeDigits(40, QLatin1Char('0'));
    for (const Case& c : cases) {
        const QString entries = QString::fromUtf8(c.entries)
                                    .replace(QLatin1String("%1"), hugeDigits)
                                    .replace(QLatin1String("%2"), largeDigits);
        // A failure prints the table's short form with its placeholders, not the hundreds of
        // digits put in for them.
        EXPECT_EQ(FinderViewSettings::readBrowserWindow(dictionary(entries)), c.frame) << c.entries;
    }
    EXPECT_EQ(FinderViewSettings::readBrowserWindow("not a property list"), std::nullopt);
}

TEST(FinderViewSettingsTest, IconViewsReadBackWithOnlyTheValuesThatMakeSense) {
    using View = FinderViewSettings::StoredIconView;
    using Color = View::Color;
    const QByteArray alias = QByteArray::fromHex("000000000152000200004465");
    // The colour comes back empty although iconView writes three components of 1.0: they count
    // only under backgroundType 1, and a view with a picture has type 2.
    EXPECT_EQ(FinderViewSettings::readIconView(FinderViewSettings::iconView({128, 13, true, alias})),
              (View{128, 13, std::nullopt, alias}));
    struct Case {
        const char* entries;
        View view;
    };
    // Each value is judged by itself: a text size of 0.5 is dropped while the icon size of 64
    // beside it is kept. Integers and reals both count as numbers, for backgroundType too, but a
    // number stored as a string does not. The base64 text AAEC stands for the bytes 00 01 02.
    const std::vector<Case> cases = {
        {"<key>iconSize</key><integer>64</integer><key>textSize</key><real>0.5</real>",
         {64, std::nullopt, {}, {}}},
        {"<key>iconSize</key><string>64</string><key>textSize</key><real>12</real>",
         {std::nullopt, 12, {}, {}}},
        // A colour's components are held to 0…1; a missing one is white's.
        {"<key>backgroundType</key><integer>1</integer><key>backgroundColorRed</key><real>0.25</real>"
         "<key>backgroundColorGreen</key><real>2</real>",
         {{}, {}, Color{0.25, 1, 1}, {}}},
        {"<key>backgroundType</key><real>1</real><key>backgroundColorBlue</key><real>-1</real>",
         {{}, {}, Color{1, 1, 0}, {}}},
        // A picture is named by its alias; one stored as text names none.
        {"<key>backgroundType</key><integer>2</integer><key>backgroundImageAlias</key><data>AAEC</data>",
         {{}, {}, {}, QByteArray::fromHex("000102")}},
        {"<key>backgroundType</key><integer>2</integer><key>backgroundImageAlias</key><string>AAEC</string>",
         {{}, {}, {}, {}}},
        // The default white background.
        {"<key>backgroundType</key><integer>0</integer><key>backgroundImageAlias</key><data>AAEC</data>",
         {{}, {}, {}, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FinderViewSettings::readIconView(dictionary(QString::fromUtf8(c.entries))), c.view)
            << c.entries;
    // Unreadable bytes give no view at all, whereas a readable list without usable values gives a
    // view whose fields are empty.
    EXPECT_EQ(FinderViewSettings::readIconView("not a property list"), std::nullopt);
}

TEST(FinderViewSettingsTest, AFoldersViewIsItsOwnRecordsAndTheIconsThatHoldAPlace) {
    DSStoreWriter store;
    using Value = DSStoreWriter::Value;
    // The name "." stands for the folder itself. The blob is handed on unparsed, so it need not be
    // a property list here.
    store.set(QStringLiteral("."), QStringLiteral("bwsp"), Value::blob("window"));
    // This has the code of an icon view but a subfolder's name, so it must not turn up as the
    // folder's own iconView.
    store.set(QStringLiteral("Sub"), QStringLiteral("icvp"), Value::blob("a subfolder's view"));
    store.setIconLocation(QStringLiteral("App.app"), 120, 160);
    // Stored with a composed é and looked up below as e plus a combining accent: both spellings
    // have to find the same icon.
    store.setIconLocation(QStringLiteral("caf\u00e9"), 300, 40);
    // Four bytes cannot hold two 32-bit coordinates, so this record counts as no location and
    // iconLocations ends up with two entries, not three.
    store.set(QStringLiteral("Short"), QStringLiteral("Iloc"), Value::blob("1234"));
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral(".DS_Store")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(store.data());
    // Closing flushes the bytes to disk, which must happen before readFolder opens the same file
    // by its path.
    file.close();

    const FinderViewSettings::FolderView view = FinderViewSettings::readFolder(folder.path());
    EXPECT_EQ(view.browserWindow, QByteArray("window"));
    EXPECT_EQ(view.iconView, std::nullopt);
    EXPECT_EQ(view.iconLocations.size(), 2u);
    EXPECT_EQ(view.iconLocation(QStringLiteral("App.app")), QPointF(120, 160));
    EXPECT_EQ(view.iconLocation(QStringLiteral("cafe\u0301")), QPointF(300, 40));
    EXPECT_EQ(view.iconLocation(QStringLiteral("Short")), std::nullopt);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // With only the first 600 bytes left, the result must be empty as a whole, with no part of the
    // earlier settings in it.
    file.write(store.data().left(600));
    file.close();
    const FinderViewSettings::FolderView damaged = FinderViewSettings::readFolder(folder.path());
    EXPECT_FALSE(damaged.browserWindow || damaged.iconView || !damaged.iconLocations.empty());
}

// A build checks that it wrote the store: one that is there but does not read is told apart from
// none at all, and anything that is no regular file of the folder's own counts as none.
TEST(FinderViewSettingsTest, SaysWhetherTheStoreIsMissingDamagedOrRead) {
    using Store = FinderViewSettings::FolderView::Store;
    DSStoreWriter writer;
    writer.setIconLocation(QStringLiteral("App.app"), 120, 160);
    const QByteArray good = writer.data();
    // True only when all the bytes were taken, so a failed setup stops at the ASSERT below and
    // cannot pass for a missing or damaged store.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    struct Case {
        const char* label;
        // Sets up the empty folder for one case and says whether that worked.
        std::function<bool(const QString& folder)> make;
        Store store;
    };
    const Case cases[] = {
        {"no file", [](const QString&) { return true; }, Store::Missing},
        {"a folder of that name", [](const QString& f) { return QDir(f).mkdir(QStringLiteral(".DS_Store")); },
         Store::Missing},
        {"a link to a good store",
         [&](const QString& f) {
             // The target would read as a good store if the link were followed, so Missing shows
             // that the link itself is what counts.
             return write(f + QStringLiteral("/elsewhere"), good) &&
                    QFile::link(f + QStringLiteral("/elsewhere"), f + QStringLiteral("/.DS_Store"));
         },
         Store::Missing},
        {"an empty file", [&](const QString& f) { return write(f + QStringLiteral("/.DS_Store"), {}); },
         Store::Damaged},
        {"random bytes",
         [&](const QString& f) { return write(f + QStringLiteral("/.DS_Store"), QByteArray(8196, '\x5a')); },
         Store::Damaged},
        {"cut short",
         [&](const QString& f) { return write(f + QStringLiteral("/.DS_Store"), good.left(600)); },
         Store::Damaged},
        {"a good store", [&](const QString& f) { return write(f + QStringLiteral("/.DS_Store"), good); },
         Store::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Made anew for each case, so no .DS_Store is left over from the one before.
        QTemporaryDir folder;
        ASSERT_TRUE(c.make(folder.path()));
        const FinderViewSettings::FolderView view = FinderViewSettings::readFolder(folder.path());
        EXPECT_EQ(view.store, c.store);
        // The icon's position has to be there exactly when the store was read; the missing and
        // damaged cases must not yield one.
        EXPECT_EQ(view.iconLocation(QStringLiteral("App.app")).has_value(), c.store == Store::Read);
    }
}

// The Finder preview reads a volume on a thread of its own, where an exception that escapes ends
// the application. Here memory runs out while the file is read: the folder reads as one without
// settings, and the process lives on.
TEST(FinderViewSettingsDeathTest, AStoreThatCannotBeReadAtAllIsAFolderWithoutSettings) {
    // The threadsafe style starts the test program again for the child, which runs this test from
    // its top. What stands before EXPECT_EXIT therefore runs twice, and the file is written only
    // in the first run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const test::DeathTestFolder folder;
    if (!folder.isSecondRun()) {
        QFile file(folder.filePath(QStringLiteral(".DS_Store")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Four mebibytes are sixteen times the 256 KiB of extra address space allowed below.
        file.write(QByteArray(4 * 1024 * 1024, '\0'));
    }
    // No more address space than the process has now: the file's bytes cannot be held.
    EXPECT_EXIT(test::exitWithinAddressSpace(
                    256 * 1024,
                    [&] {
                        const FinderViewSettings::FolderView view =
                            FinderViewSettings::readFolder(folder.path());
                        // Gives 1 as soon as one setting came back and 0 for an empty view, which
                        // is the exit code the test expects.
                        return view.browserWindow || view.iconView || !view.iconLocations.empty() ? 1 : 0;
                    }),
                ::testing::ExitedWithCode(0), "");
}

// An icon view's list nested too deep for libplist's recursion, or whose shared references it
// would copy into gigabytes: the validator and the Finder preview read such a .DS_Store.
TEST(FinderViewSettingsDeathTest, HostileIconViewListsAreRefusedInLittleMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 128 << 20 is 134217728 bytes, or 128 MiB: a reader that expanded the shared references into
    // gigabytes could not stay within it.
    EXPECT_EXIT(test::exitWithinAddressSpace(128 << 20,
                                             [] {
                                                 return test::HostilePropertyLists::firstAccepted(
                                                     [](const QByteArray& bytes) {
                                                         // readIconView gives nullopt for a list it refuses,
                                                         // so true here means refused.
                                                         return !FinderViewSettings::readIconView(bytes);
                                                     });
                                             }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace vantle::finder
