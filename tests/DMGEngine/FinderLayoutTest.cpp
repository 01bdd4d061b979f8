/*
 * Checks the .DS_Store that FinderLayout::makeDSStore builds for a project by taking it apart
 * again. Except in the last test, the layouts are made with FakeVolume, which answers with fixed
 * numbers and dates, so the alias inside can be predicted to the byte. layoutRecords builds a file
 * and reads its records, `find` picks one by name and code, and plistValue or python3 looks into
 * the property list it holds. Further tests cover equal names, unreadable paths and names that are
 * too long, and the last one uses a real folder.
 */
#include "DMGEngine/FinderLayout.h"

#include "DMGEngine/Finder/DSStoreReader.h"
#include "DMGEngine/Finder/DSStoreWriter.h"
#include "Finder/ExpectedBytes.h"
#include "Finder/PythonPlist.h"
#include "Models/DMGProject.h"
#include "Platform/PropertyListTree.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <plist/plist.h>
#include <sys/stat.h>

namespace vantle {
namespace {

using test::be32;

using Record = finder::DSStoreReader::Record;
using PythonPlist::typed;

// Nothing exists at these paths. FakeVolume compares them as strings, so makeDSStore has to ask
// for exactly this spelling.
const QString kVolume = QStringLiteral("/fake/mnt");
const QString kPicture = QStringLiteral("/fake/mnt/.background/background.tiff");
const QString kPictureFolder = QStringLiteral("/fake/mnt/.background");

// The two times differ, so a mix-up of the picture's date and the volume's would show in the
// alias.
constexpr double kVolumeTime = 1765000000.5;
constexpr double kPictureTime = 1765000100.75;

// Numbers and dates as an attached image would report them, without any file on disk. The
// picture's number is wider than 32 bits: the alias keeps the low half.
struct FakeVolume {
    // Paths in the order they were asked about, through either function.
    QStringList asked;
    // Paths for which `item` answers nothing; volumeCreationTime does not consult this list.
    QStringList unreadable;

    // Both functions capture `this`, so the FakeVolume has to outlive the source it hands out.
    finder::AliasRecord::FactsSource source() {
        finder::AliasRecord::FactsSource facts;
        facts.item = [this](const QString& path) -> std::optional<finder::AliasRecord::ItemFacts> {
            asked << path;
            if (unreadable.contains(path))
                return std::nullopt;
            if (path == kPicture)
                return finder::AliasRecord::ItemFacts{0x100000042, kPictureTime};
            if (path == kPictureFolder)
                return finder::AliasRecord::ItemFacts{17, kVolumeTime};
            // The picture and its folder are the only items a layout may ask about; any other path
            // fails the test.
            ADD_FAILURE() << "asked about " << path.toStdString();
            return std::nullopt;
        };
        facts.volumeCreationTime = [this](const QString& path) -> std::optional<double> {
            asked << path;
            return path == kVolume ? std::optional<double>(kVolumeTime) : std::nullopt;
        };
        return facts;
    }
};

// The alias the layout must hold for the picture on the fake volume named `volumeName`.
QByteArray expectedAlias(const QString& volumeName) {
    finder::AliasRecord::Fields fields;
    fields.volumeName = volumeName;
    fields.volumeDate = finder::AliasRecord::secondsSince1904(kVolumeTime);
    fields.parentNumber = 17;
    fields.fileName = QStringLiteral("background.tiff");
    // The low 32 bits of 0x100000042, the number that `item` reports for the picture.
    fields.fileNumber = 0x42;
    fields.fileDate = finder::AliasRecord::secondsSince1904(kPictureTime);
    fields.parentName = QStringLiteral(".background");
    // Counted from the volume's root, so the mount point /fake/mnt does not appear in it.
    fields.pathInVolume = QStringLiteral("/.background/background.tiff");
    return finder::AliasRecord::encode(fields);
}

// Two big-endian coordinates and a fixed tail of eight bytes, sixteen in all: 170, 190 starts with
// 000000aa 000000be.
QByteArray iconLocation(std::uint32_t x, std::uint32_t y) {
    return be32(x) + be32(y) + QByteArray::fromHex("ffffffffffff0000");
}

std::vector<Record> layoutRecords(const DMGProject& project, const QString& appFileName = "Foo.app",
                                  const QString& linkName = "Applications") {
    FakeVolume fake;
    const QByteArray file = FinderLayout::makeDSStore(project, kVolume, QStringLiteral("Foo"), appFileName,
                                                      linkName, fake.source());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in void
    // functions.
    EXPECT_EQ(file.size(), finder::DSStoreWriter::kFileSize);
    return finder::DSStoreReader::records(file);
}

// The result points into `records` and does not own anything. A record that is not there fails the
// test here and gives null, so callers check the pointer before they use it.
const Record* find(const std::vector<Record>& records, const QString& name, const QString& code) {
    for (const auto& record : records)
        if (record.name == name && record.code == code)
            return &record;
    ADD_FAILURE() << "no record " << name.toStdString() << " " << code.toStdString();
    return nullptr;
}

// One string or data value of a binary property list, read with libplist; empty when missing.
QByteArray plistValue(const QByteArray& plist, const char* key) {
    // Stays null when libplist cannot parse the bytes; then there is no item, no text and a length
    // of 0, and the result is empty.
    plist_t root = nullptr;
    plist_from_bin(plist.constData(), std::uint32_t(plist.size()), &root);
    const platform::PropertyListTree owner(root);
    const plist_t item = root ? plist_dict_get_item(root, key) : nullptr;
    char* bytes = nullptr;
    std::uint64_t length = 0;
    if (item && plist_get_node_type(item) == PLIST_STRING) {
        // libplist hands out a copy that the caller must free. A string comes without its length,
        // hence strlen, while data brings its own because it may contain zero bytes.
        plist_get_string_val(item, &bytes);
        length = bytes ? std::strlen(bytes) : 0;
    } else if (item && plist_get_node_type(item) == PLIST_DATA) {
        plist_get_data_val(item, &bytes, &length);
    }
    const QByteArray value(bytes, qsizetype(length));
    // The QByteArray has made its own copy by now; for a missing key the pointer is null, which
    // free accepts.
    free(bytes);
    return value;
}

TEST(FinderLayoutTest, BackgroundPictureLivesInTheHiddenFolderOfTheRoot) {
    EXPECT_EQ(FinderLayout::backgroundPicture(kVolume), kPicture);
}

TEST(FinderLayoutTest, NewProjectLayoutReadsBackRecordByRecord) {
    FakeVolume fake;
    // Calls makeDSStore directly instead of layoutRecords, because the paths collected in `fake`
    // are checked at the end.
    const QByteArray file =
        FinderLayout::makeDSStore(DMGProject(), kVolume, QStringLiteral("Foo"), QStringLiteral("Foo.app"),
                                  QStringLiteral("Applications"), fake.source());
    const auto records = finder::DSStoreReader::records(file);

    // The folder's records first, by code, then the items by lowercased name. No bookmark record:
    // this platform cannot make one.
    const QStringList expectedKeys = {
        ".:bwsp", ".:icvl", ".:icvp", ".:vSrn", ".:vstl", "Applications:Iloc", "Foo.app:Iloc"};
    QStringList keys;
    for (const auto& record : records)
        keys << record.name + u':' + record.code;
    // This has to be an ASSERT: the indexes 0 to 6 below rely on seven records in just this order.
    ASSERT_EQ(keys, expectedKeys);

    EXPECT_EQ(records[1], (Record{".", "icvl", "type", "icnv"}));
    EXPECT_EQ(records[3], (Record{".", "vSrn", "long", be32(1)}));
    EXPECT_EQ(records[4], (Record{".", "vstl", "type", "icnv"}));
    EXPECT_EQ(records[5], (Record{"Applications", "Iloc", "blob", iconLocation(470, 190)}));
    EXPECT_EQ(records[6], (Record{"Foo.app", "Iloc", "blob", iconLocation(170, 190)}));
    // The two property lists are checked here by type, and the window's by its bounds as well; the
    // python3 test below looks at more of their values.
    EXPECT_EQ(records[0].type, "blob");
    EXPECT_EQ(records[2].type, "blob");
    EXPECT_EQ(plistValue(records[0].data, "WindowBounds"), "{{200, 140}, {640, 432}}");

    // The alias names the picture by what the volume reported for it, its folder and the volume.
    EXPECT_EQ(fake.asked, (QStringList{kPicture, kPictureFolder, kVolume}));
}

// Skips its tests where python3 cannot be found; the FinderLayoutTest cases read property lists
// with libplist and run regardless.
class FinderLayoutPythonTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PythonPlist::available())
            GTEST_SKIP() << "python3 is not installed";
    }
};

TEST_F(FinderLayoutPythonTest, ViewSettingsCarryTheDesignAndTheBackgroundAlias) {
    struct Case {
        WindowSettings window;
        const char* bounds;
    };
    // A window in which each value differs from the default one. The frame loses its fractions, so
    // 500.9 becomes 500 and is written as 532 with the title bar, but the text size keeps its
    // 11.5.
    WindowSettings changed;
    changed.width = 800.5;
    changed.height = 500.9;
    changed.originX = -10.6;
    changed.originY = 90.2;
    changed.iconSize = 72;
    changed.textSize = 11.5;
    changed.showIconPreview = false;
    const std::vector<Case> cases = {
        {WindowSettings(), "{{200, 140}, {640, 432}}"},
        {changed, "{{-10, 90}, {800, 532}}"},
    };
    for (const auto& c : cases) {
        DMGProject project;
        project.window = c.window;
        // Held in a variable because `browser` and `icons` point into it.
        const auto records = layoutRecords(project);
        const Record* browser = find(records, ".", "bwsp");
        const Record* icons = find(records, ".", "icvp");
        ASSERT_TRUE(browser && icons);

        const QJsonObject window = PythonPlist::decoded(browser->data);
        // Only some values are compared here, so the number of keys, 9 for the window and 17 for
        // the icon view, shows whether one was lost or added.
        EXPECT_EQ(window.size(), 9);
        EXPECT_EQ(window.value("WindowBounds"), typed("str", c.bounds));
        EXPECT_EQ(window.value("ShowToolbar"), typed("bool", false));

        const QJsonObject view = PythonPlist::decoded(icons->data);
        EXPECT_EQ(view.size(), 17);
        // The stored type must be float even for a whole number such as 72.
        EXPECT_EQ(view.value("iconSize"), typed("float", c.window.iconSize));
        EXPECT_EQ(view.value("textSize"), typed("float", c.window.textSize));
        EXPECT_EQ(view.value("showIconPreview"), typed("bool", c.window.showIconPreview));
        EXPECT_EQ(view.value("backgroundType"), typed("int", 2));
        // Compares the complete alias, so the volume's name, both item numbers and the dates are
        // all covered at once.
        EXPECT_EQ(view.value("backgroundImageAlias"),
                  typed("bytes", QString::fromLatin1(expectedAlias(QStringLiteral("Foo")).toHex())));
    }
}

TEST(FinderLayoutTest, WindowBoundsTakeTheDesignsFrameWithFractionsDropped) {
    struct Case {
        double originX, originY, width, height;
        const char* bounds;
    };
    // Fractions are cut toward zero from both sides: 0.99 and -0.99 both give 0, without a minus
    // sign. No smallest size is imposed either, so a height of 4 is written as 36 and a height of
    // 0 as the bare 32.
    const std::vector<Case> cases = {
        {200, 140, 640, 400, "{{200, 140}, {640, 432}}"},
        {200, 140, 640, 400.7, "{{200, 140}, {640, 432}}"},
        {-10.6, 140, 640, 400, "{{-10, 140}, {640, 432}}"},
        {1, 2, 3, 4, "{{1, 2}, {3, 36}}"},
        {0.99, -0.99, 800.5, 0, "{{0, 0}, {800, 32}}"},
    };
    for (const auto& c : cases) {
        DMGProject project;
        project.window.originX = c.originX;
        project.window.originY = c.originY;
        project.window.width = c.width;
        project.window.height = c.height;
        const Record* browser = find(layoutRecords(project), ".", "bwsp");
        ASSERT_TRUE(browser);
        EXPECT_EQ(plistValue(browser->data, "WindowBounds"), c.bounds)
            << c.originX << ", " << c.originY << ", " << c.width << ", " << c.height;
    }
}

TEST(FinderLayoutTest, IconCentresRoundHalvesAwayFromZeroAndClampToTheField) {
    struct Case {
        double x, y;
        std::uint32_t storedX, storedY;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // 160.5 rounds to 161 and 2.5 to 3, while 99.49 goes down to 99. Negative centres end at 0.
    // 4294967295.5 would round to 4294967296, one more than the field holds, and stays at
    // 4294967295, as 1e300 does. Infinity is not treated like a very large number: it is stored as
    // 0, the same as NaN.
    const std::vector<Case> cases = {
        {170, 190, 170, 190},
        {160.5, 205.5, 161, 206},
        {99.49, 0.5, 99, 1},
        {-0.6, 12, 0, 12},
        {-0.4, 2.5, 0, 3},
        {-5, 1e300, 0, 4294967295},
        {4294967295.4, 4294967295.5, 4294967295, 4294967295},
        {nan, infinity, 0, 0},
    };
    for (const auto& c : cases) {
        DMGProject project;
        project.appItem.center = {c.x, c.y};
        // The link takes the mirrored centre, so a mix-up of the two items shows.
        project.applicationsItem.center = {c.y, c.x};
        const auto records = layoutRecords(project);
        const Record* app = find(records, "Foo.app", "Iloc");
        const Record* link = find(records, "Applications", "Iloc");
        ASSERT_TRUE(app && link);
        // Compared as hex so that a failure prints readable digits.
        EXPECT_EQ(app->data.toHex(), iconLocation(c.storedX, c.storedY).toHex()) << c.x << ", " << c.y;
        EXPECT_EQ(link->data.toHex(), iconLocation(c.storedY, c.storedX).toHex()) << c.y << ", " << c.x;
    }
}

// A name and a code together identify a record, so two items called Setup cannot both keep an
// Iloc. The one left holds the link's default centre, 470, 190, and not the app's 170, 190.
TEST(FinderLayoutTest, EqualItemNamesLeaveOneIconLocationTheLinks) {
    const auto records = layoutRecords(DMGProject(), "Setup", "Setup");
    std::vector<Record> locations;
    for (const auto& record : records)
        if (record.code == "Iloc")
            locations.push_back(record);
    EXPECT_EQ(locations, (std::vector<Record>{{"Setup", "Iloc", "blob", iconLocation(470, 190)}}));
}

TEST(FinderLayoutTest, UnreadablePictureOrFolderEndsTheLayoutNamingThePath) {
    // The volume's own path is not in this loop, because its creation time does not go through
    // `item` and `unreadable` would have no effect on it.
    for (const QString& path : {kPicture, kPictureFolder}) {
        FakeVolume fake;
        fake.unreadable << path;
        try {
            FinderLayout::makeDSStore(DMGProject(), kVolume, "Foo", "Foo.app", "Applications", fake.source());
            // Reached only when makeDSStore returns normally; without it a missing error would go
            // unnoticed.
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const finder::AliasRecord::AliasError& error) {
            EXPECT_EQ(error.kind(), finder::AliasRecord::AliasError::Kind::Unreadable);
            EXPECT_EQ(error.message(), "Could not read file information for " + path + ".");
        }
    }
}

TEST(FinderLayoutTest, NamesTooLongForOneLeafAreRefused) {
    FakeVolume fake;
    // This name has 1004 characters and the link's has 1000, which makes 4008 bytes of UTF-16 for
    // the two names alone.
    const QString longName = QString(1000, u'a') + QStringLiteral(".app");
    try {
        FinderLayout::makeDSStore(DMGProject(), kVolume, "Foo", longName, QString(1000, u'b'), fake.source());
        ADD_FAILURE() << "no error";
    } catch (const finder::DSStoreWriter::WriteError& error) {
        EXPECT_EQ(error.kind(), finder::DSStoreWriter::WriteError::Kind::TooLarge);
        EXPECT_EQ(error.message(), "The Finder settings are too large to store in the disk image.");
    }
}

// The layout on a real folder with the default facts: the alias carries the picture's and its
// folder's inode numbers, and a missing picture is refused before anything is produced.
TEST(FinderLayoutTest, LocalFolderLayoutNamesThePictureByItsInodes) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString mount = root.path();
    const QString file = FinderLayout::backgroundPicture(mount);
    try {
        // The folder is still empty at this point, so the lookup of the picture fails, and the
        // error has to carry the picture's path, not the mount point's.
        FinderLayout::makeDSStore(DMGProject(), mount, "Foo", "Foo.app", "Applications",
                                  finder::AliasRecord::localFacts());
        ADD_FAILURE() << "no error without the picture";
    } catch (const finder::AliasRecord::AliasError& error) {
        EXPECT_EQ(error.path(), file);
    }

    ASSERT_TRUE(QDir(mount).mkdir(FinderLayout::kBackgroundFolder));
    QFile tiff(file);
    ASSERT_TRUE(tiff.open(QIODevice::WriteOnly));
    // An empty file is enough: the layout records where the picture is and does not need a valid
    // image in it.
    tiff.close();
    struct stat fileStatus {};
    struct stat folderStatus {};
    // lstat supplies the expected inode numbers straight from the system, independently of
    // localFacts.
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &fileStatus), 0);
    ASSERT_EQ(::lstat(QFile::encodeName(mount + "/.background").constData(), &folderStatus), 0);

    const auto records = finder::DSStoreReader::records(FinderLayout::makeDSStore(
        DMGProject(), mount, "Foo", "Foo.app", "Applications", finder::AliasRecord::localFacts()));
    const Record* icons = find(records, ".", "icvp");
    ASSERT_TRUE(icons);
    const QByteArray alias = plistValue(icons->data, "backgroundImageAlias");
    // Makes sure the slices below lie inside the alias; the later one ends at 114 + 4 = 118.
    ASSERT_GE(alias.size(), 150);
    // The folder's number takes bytes 46 to 49 and the picture's 114 to 117, both big-endian. Each
    // field has four bytes, so the casts keep the low 32 bits of a wider inode number.
    EXPECT_EQ(alias.mid(46, 4), be32(std::uint32_t(folderStatus.st_ino)));
    EXPECT_EQ(alias.mid(114, 4), be32(std::uint32_t(fileStatus.st_ino)));
    EXPECT_TRUE(alias.contains("/.background/background.tiff"));
    // The volume goes by the name passed in, Foo, and not by the temporary folder that serves as
    // its mount point.
    EXPECT_TRUE(alias.contains("/Volumes/Foo"));
}

} // namespace
} // namespace vantle
