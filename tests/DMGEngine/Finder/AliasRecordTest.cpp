#include "DMGEngine/Finder/AliasRecord.h"

#include "ExpectedBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantle::finder {
namespace {

using test::be16;
using test::be32;
using test::be64;
using test::hex;
using test::utf16;

using AliasRecord::AliasError;
using AliasRecord::Fields;

std::uint32_t read32(const QByteArray& bytes, qsizetype at) {
    return std::uint32_t(bytes.mid(at, 4).toHex().toULongLong(nullptr, 16));
}

QByteArray pascalField(const QByteArray& content, qsizetype size) {
    QByteArray out(1, char(content.size()));
    out += content;
    out.append(size - out.size(), '\0');
    return out;
}

struct Tag {
    int number;
    QByteArray data;
    bool operator==(const Tag&) const = default;
};

void PrintTo(const Tag& tag, std::ostream* out) {
    *out << tag.number << ": " << tag.data.toHex().constData();
}

// The tagged fields after the fixed part; checks the padding and the end marker on the way.
std::vector<Tag> tagsOf(const QByteArray& record) {
    std::vector<Tag> tags;
    qsizetype at = 150;
    while (at + 4 <= record.size()) {
        const int number = int(std::int16_t(read32(record, at) >> 16));
        const qsizetype length = read32(record, at) & 0xFFFF;
        at += 4;
        if (number == -1) {
            EXPECT_EQ(length, 0);
            EXPECT_EQ(at, record.size()) << "bytes after the end marker";
            return tags;
        }
        tags.push_back({number, record.mid(at, length)});
        at += length;
        if (length % 2 != 0) {
            EXPECT_EQ(record.at(at), '\0') << "pad byte of tag " << number;
            ++at;
        }
    }
    ADD_FAILURE() << "no end marker";
    return tags;
}

Fields backgroundFields(const QString& volumeName) {
    Fields fields;
    fields.volumeName = volumeName;
    fields.volumeDate = 3000000000.75;
    fields.parentNumber = 0x11223344;
    fields.fileName = QStringLiteral("background.tiff");
    fields.fileNumber = 0x55667788;
    fields.fileDate = 3000000100.5;
    fields.parentName = QStringLiteral(".background");
    fields.pathInVolume = QStringLiteral("/.background/background.tiff");
    return fields;
}

TEST(AliasRecordTest, BackgroundPictureRecordFieldByField) {
    const QByteArray record = AliasRecord::encode(backgroundFields(QStringLiteral("Demo")));
    ASSERT_EQ(record.size(), 338);

    const std::vector<std::pair<qsizetype, QByteArray>> fixed = {
        {0, be32(0)},   // user type
        {4, be16(338)}, // record size
        {6, be16(2)},   // version
        {8, be16(0)},   // a file
        {10, pascalField("Demo", 28)},
        {38, be32(3000000000)}, // volume date, whole seconds
        {42, QByteArray("H+")},
        {44, be16(5)},
        {46, be32(0x11223344)}, // parent folder
        {50, pascalField("background.tiff", 64)},
        {114, be32(0x55667788)},  // file
        {118, be32(3000000100)},  // file date, whole seconds
        {122, be32(0) + be32(0)}, // type and creator
        {130, hex("ffffffff")},   // levels from and to
        {134, be32(0) + be16(0) + QByteArray(10, '\0')},
    };
    for (const auto& [offset, bytes] : fixed)
        EXPECT_EQ(record.mid(offset, bytes.size()).toHex(), bytes.toHex()) << "at offset " << offset;

    const std::vector<Tag> expected = {
        {0, ".background"},
        {16, be64(196608000049152)}, // (3000000000.75 × 65536)
        {17, be64(196608006586368)}, // (3000000100.5 × 65536)
        {1, be32(0x11223344)},
        {2, "Demo:.background:background.tiff"},
        {14, be16(15) + utf16(QStringLiteral("background.tiff"))},
        {15, be16(4) + utf16(QStringLiteral("Demo"))},
        {18, "/.background/background.tiff"},
        {19, "/Volumes/Demo"},
    };
    EXPECT_EQ(tagsOf(record), expected);
}

TEST(AliasRecordTest, NamesAreCutInTheFixedPartOnlyAndKeptWholeInTheTags) {
    Fields fields = backgroundFields(QString(40, QLatin1Char('V')));
    fields.fileName = QString(70, QLatin1Char('f'));
    const QByteArray record = AliasRecord::encode(fields);

    EXPECT_EQ(record.mid(10, 28), pascalField(QByteArray(27, 'V'), 28));
    EXPECT_EQ(record.mid(50, 64), pascalField(QByteArray(63, 'f'), 64));
    const auto tags = tagsOf(record);
    ASSERT_EQ(tags.size(), 9u);
    EXPECT_EQ(tags[4].data, QByteArray(40, 'V') + ":.background:background.tiff");
    EXPECT_EQ(tags[5].data, be16(70) + utf16(QString(70, QLatin1Char('f'))));
    EXPECT_EQ(tags[6].data, be16(40) + utf16(QString(40, QLatin1Char('V'))));
    EXPECT_EQ(tags[8].data, "/Volumes/" + QByteArray(40, 'V'));
    EXPECT_EQ(read32(record, 4) >> 16, std::uint32_t(record.size()));
}

TEST(AliasRecordTest, NamesOutsideMacRomanAreLossyThereAndExactInUnicodeTags) {
    const QString name = QStringLiteral("Caf\u00e9 \u2713");
    const QByteArray record = AliasRecord::encode(backgroundFields(name));
    const QString decomposed = QStringLiteral("Cafe\u0301 \u2713");

    EXPECT_EQ(record.mid(10, 28), pascalField("Caf\x8e ?", 28));
    const auto tags = tagsOf(record);
    ASSERT_EQ(tags.size(), 9u);
    EXPECT_EQ(tags[4].data, "Caf\x8e ?:.background:background.tiff");
    // Tag 15 holds the decomposed name: one more unit than characters.
    EXPECT_EQ(tags[6].data, be16(7) + utf16(decomposed));
    EXPECT_EQ(tags[8].data, QStringLiteral("/Volumes/").append(name).toUtf8());
}

TEST(AliasRecordTest, ComposedFileNamesAreStoredDecomposed) {
    Fields fields = backgroundFields(QStringLiteral("Demo"));
    fields.fileName = QStringLiteral("\u00e9t\u00e9.tiff");
    const auto tags = tagsOf(AliasRecord::encode(fields));
    ASSERT_EQ(tags.size(), 9u);
    EXPECT_EQ(tags[5].data, be16(10) + utf16(QStringLiteral("e\u0301te\u0301.tiff")));
}

TEST(AliasRecordTest, OddDataIsPaddedAndEvenDataIsNot) {
    struct Case {
        QString volumeName;
        qsizetype size; // 338 for four letters; each letter adds to tags 2, 15 and 19
    };
    // Tag 19 is "/Volumes/" + name: odd for even names, even for odd ones.
    const std::vector<Case> cases = {
        {QStringLiteral("Demo"), 338},
        {QStringLiteral("Abc"), 150 + 16 + 12 + 12 + 8 + 36 + 36 + 12 + 32 + 16 + 4},
        {QStringLiteral("AB"), 150 + 16 + 12 + 12 + 8 + 34 + 36 + 10 + 32 + 16 + 4},
    };
    for (const auto& c : cases) {
        const QByteArray record = AliasRecord::encode(backgroundFields(c.volumeName));
        EXPECT_EQ(record.size(), c.size) << c.volumeName.toStdString();
        EXPECT_EQ(read32(record, 4) >> 16, std::uint32_t(record.size()));
        tagsOf(record); // checks every pad byte
    }
}

TEST(AliasRecordTest, DatesAreClampedToTheirFields) {
    struct Case {
        double seconds;
        std::uint32_t short32;
        std::uint64_t long64;
    };
    const std::vector<Case> cases = {
        {0.0, 0, 0},
        {1.5, 1, 98304},
        {-100.0, 0, 0},
        {4294967295.9, 4294967295u, 281474976704102ull}, // 4294967295.9 × 65536, fraction dropped
        {5000000000.0, 4294967295u, 327680000000000ull},
    };
    for (const auto& c : cases) {
        Fields fields = backgroundFields(QStringLiteral("Demo"));
        fields.volumeDate = c.seconds;
        fields.fileDate = c.seconds;
        const QByteArray record = AliasRecord::encode(fields);
        EXPECT_EQ(read32(record, 38), c.short32) << c.seconds;
        EXPECT_EQ(read32(record, 118), c.short32) << c.seconds;
        const auto tags = tagsOf(record);
        ASSERT_EQ(tags.size(), 9u);
        EXPECT_EQ(tags[1].data.toHex(), be64(c.long64).toHex()) << c.seconds;
        EXPECT_EQ(tags[2].data.toHex(), be64(c.long64).toHex()) << c.seconds;
    }
}

TEST(AliasRecordTest, PathInVolumeCountsWholeComponents) {
    struct Case {
        QString file, volume, expected;
    };
    const std::vector<Case> cases = {
        {"/tmp/w/mnt/.background/background.tiff", "/tmp/w/mnt", "/.background/background.tiff"},
        {"/tmp/w/mnt/./x/../.background/b.tiff", "/tmp/w/mnt/", "/.background/b.tiff"},
        {"/tmp/w/mnt2/b.tiff", "/tmp/w/mnt", "/tmp/w/mnt2/b.tiff"},
        {"/elsewhere/b.tiff", "/tmp/w/mnt", "/elsewhere/b.tiff"},
        {"/tmp/w/mnt", "/tmp/w/mnt", "/"},
        {"/a/b", "/", "/a/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AliasRecord::pathInVolume(c.file, c.volume), c.expected) << c.file.toStdString();
}

class AliasRecordOnDiskTest : public ::testing::Test {
protected:
    QTemporaryDir m_volume;
    QString m_folder = m_volume.filePath(QStringLiteral(".background"));
    QString m_picture = m_folder + QStringLiteral("/background.tiff");

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_folder));
        QFile file(m_picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    static std::uint32_t inode(const QString& path) {
        struct stat status {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
        return std::uint32_t(status.st_ino);
    }
};

TEST_F(AliasRecordOnDiskTest, MakeDescribesTheMountedPictureAsFinderWillSeeIt) {
    const QByteArray record = AliasRecord::make(m_picture, m_volume.path(), QStringLiteral("Demo"));
    ASSERT_EQ(record.size(), 338);
    EXPECT_EQ(read32(record, 46), inode(m_folder));
    EXPECT_EQ(read32(record, 114), inode(m_picture));
    const auto tags = tagsOf(record);
    ASSERT_EQ(tags.size(), 9u);
    EXPECT_EQ(tags[3].data, be32(inode(m_folder)));
    EXPECT_EQ(tags[7].data, "/.background/background.tiff");
    EXPECT_EQ(tags[8].data, "/Volumes/Demo");
}

TEST_F(AliasRecordOnDiskTest, NumbersAndDatesComeFromTheSourceWithTheCurrentTimeForMissingDates) {
    AliasRecord::FactsSource source;
    source.item = [this](const QString& path) -> std::optional<AliasRecord::ItemFacts> {
        if (path == m_picture)
            return AliasRecord::ItemFacts{0x100000042ull, std::nullopt}; // low 32 bits stored
        return AliasRecord::ItemFacts{17, 1000.25};
    };
    source.volumeCreationTime = [](const QString&) { return std::nullopt; };

    using namespace std::chrono;
    const double before = AliasRecord::secondsSince1904(
        double(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()));
    const QByteArray record = AliasRecord::make(m_picture, m_volume.path(), QStringLiteral("Demo"), source);
    const double after = AliasRecord::secondsSince1904(
        double(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()) + 1);

    EXPECT_EQ(read32(record, 46), 17u);
    EXPECT_EQ(read32(record, 114), 0x42u);
    for (const qsizetype offset : {38, 118}) {
        EXPECT_GE(read32(record, offset), std::uint32_t(before)) << offset;
        EXPECT_LE(read32(record, offset), std::uint32_t(after)) << offset;
    }
    const auto tags = tagsOf(record);
    ASSERT_EQ(tags.size(), 9u);
    for (const auto& tag : {tags[1], tags[2]}) {
        const double seconds = double(tag.data.toHex().toULongLong(nullptr, 16)) / 65536.0;
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
    }
}

TEST_F(AliasRecordOnDiskTest, UnreadableFileOrFolderIsNamedInTheError) {
    AliasRecord::FactsSource folderGone = AliasRecord::localFacts();
    folderGone.item = [this](const QString& path) -> std::optional<AliasRecord::ItemFacts> {
        if (path == m_folder)
            return std::nullopt;
        return AliasRecord::ItemFacts{1, std::nullopt};
    };
    const QString missing = m_volume.filePath(QStringLiteral("none/background.tiff"));

    struct Case {
        QString file;
        AliasRecord::FactsSource source;
        QString failedPath;
    };
    const std::vector<Case> cases = {
        {missing, AliasRecord::localFacts(), missing},
        {m_picture, folderGone, m_folder},
    };
    for (const auto& c : cases) {
        try {
            AliasRecord::make(c.file, m_volume.path(), QStringLiteral("Demo"), c.source);
            ADD_FAILURE() << "no error for " << c.file.toStdString();
        } catch (const AliasError& error) {
            EXPECT_EQ(error.kind(), AliasError::Kind::Unreadable);
            EXPECT_EQ(error.path(), c.failedPath);
            EXPECT_EQ(error.message(),
                      QStringLiteral("Could not read file information for %1.").arg(c.failedPath));
        }
    }
}

TEST(AliasRecordTest, NamesBeyondTheSixteenBitLengthsAreRefused) {
    Fields fields = backgroundFields(QString(70000, QLatin1Char('v')));
    EXPECT_THROW(AliasRecord::encode(fields), AliasError);
    fields = backgroundFields(QStringLiteral("Demo"));
    fields.pathInVolume = QLatin1Char('/') + QString(40000, QLatin1Char('p'));
    fields.parentName = QString(40000, QLatin1Char('p'));
    EXPECT_THROW(AliasRecord::encode(fields), AliasError); // each fits, the record does not
}

} // namespace
} // namespace vantle::finder
