#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/HFSPlus/VolumeWriter.h"
#include "VolumeFixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::hfsplus {
namespace {

using namespace testing;

// Names, kinds and contents only: what every reader keeps.
TreeState plain(TreeState tree) {
    for (auto& [path, item] : tree) {
        item.mode = 0;
        item.attributes.clear();
    }
    return tree;
}

class IndependentReaders : public ::testing::Test {
protected:
    void SetUp() override {
        m_source = m_folder.filePath(QStringLiteral("source"));
        QByteArray payload(200000, Qt::Uninitialized);
        QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(payload.data()), payload.size() / 4);
        makeFile(m_source + QStringLiteral("/Demo.app/Contents/MacOS/Demo"), payload, 0755);
        makeFile(m_source + QStringLiteral("/Demo.app/Contents/Info.plist"), "<plist/>");
        makeFile(m_source + QStringLiteral("/.background/background.tiff"), payload.left(5000));
        makeFile(m_source + QString::fromUtf8("/caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.txt"),
                 "names");
        for (int i = 0; i < 300; ++i)
            makeFile(m_source + QStringLiteral("/many/file %1").arg(i), QByteArray::number(i));
        setAttribute(m_source + QStringLiteral("/Demo.app/Contents/Info.plist"),
                     QStringLiteral("com.apple.quarantine"), "q");
        m_image = m_folder.filePath(QStringLiteral("volume.img"));
        VolumeWriter::write(m_source, m_image, 0, {QStringLiteral("Demo"), 16u << 20, {}, false});
    }

    static bool have(const char* tool) {
        return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
    }

    QTemporaryDir m_folder;
    QString m_source, m_image;
};

TEST_F(IndependentReaders, SevenZipListsAndExtractsTheSameTree) {
    if (!have("7zz"))
        GTEST_SKIP() << "7zz is not installed";
    QByteArray output;
    ASSERT_EQ(run(QStringLiteral("7zz"), {QStringLiteral("t"), m_image}, &output), 0) << output.toStdString();
    const QString out = m_folder.filePath(QStringLiteral("7z"));
    ASSERT_EQ(run(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-o") + out, m_image}, &output),
              0)
        << output.toStdString();
    // 7-Zip shows extended attributes as streams named "file:attribute".
    TreeState expected = plain(readTree(m_source, true));
    expected["Demo.app/Contents/Info.plist:com.apple.quarantine"] = ItemState{'f', 0, "q", {}};
    EXPECT_EQ(plain(readTree(out + QStringLiteral("/Demo"))), expected);
}

TEST_F(IndependentReaders, FshfsinfoReadsTheVolume) {
    if (!have("fshfsinfo"))
        GTEST_SKIP() << "fshfsinfo is not installed";
    QByteArray output;
    ASSERT_EQ(run(QStringLiteral("fshfsinfo"), {QStringLiteral("-H"), m_image}, &output), 0)
        << output.toStdString();
    for (const auto& [path, item] : readTree(m_source, true)) {
        // This fshfsinfo misreads names beyond the BMP (surrogate pairs); 7zz and our reader agree.
        if (std::any_of(path.begin(), path.end(), [](char c) { return uchar(c) >= 0xF0; }))
            continue;
        EXPECT_TRUE(output.contains(QByteArray("\n/" + path + "\n"))) << path.toStdString();
    }
    ASSERT_EQ(run(QStringLiteral("fshfsinfo"),
                  {QStringLiteral("-F"), QStringLiteral("/Demo.app/Contents/MacOS/Demo"), m_image}, &output),
              0)
        << output.toStdString();
    EXPECT_TRUE(output.contains("Size\t\t\t: 200000")) << output.toStdString();
    EXPECT_TRUE(output.contains("(0100755)")) << output.toStdString();
    // It reads the attributes B-tree too.
    ASSERT_EQ(run(QStringLiteral("fshfsinfo"),
                  {QStringLiteral("-F"), QStringLiteral("/Demo.app/Contents/Info.plist"), m_image}, &output),
              0)
        << output.toStdString();
    EXPECT_TRUE(output.contains(": com.apple.quarantine")) << output.toStdString();
}

// The ISO 9660 image xorriso writes carries its HFS+ volume in an Apple partition map.
uint64_t hfsPartitionOffset(const QString& iso) {
    QFile file(iso);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(64 * 1024);
    const int blockSize = (uchar(head[2]) << 8) | uchar(head[3]);
    for (int entry = 1; blockSize && (entry + 1) * blockSize <= head.size(); ++entry) {
        const QByteArray record = head.mid(entry * blockSize, 512);
        if (!record.startsWith("PM"))
            break;
        if (record.mid(48, 32).startsWith("Apple_HFS")) {
            auto be32 = [&](int at) {
                return (uint32_t(uchar(record[at])) << 24) | (uint32_t(uchar(record[at + 1])) << 16) |
                       (uint32_t(uchar(record[at + 2])) << 8) | uint32_t(uchar(record[at + 3]));
            };
            return uint64_t(be32(8)) * uint64_t(blockSize);
        }
    }
    return 0;
}

// xorriso keeps a file with two names as two records on the same blocks: one file, written once.
TEST_F(IndependentReaders, ReadsAnXorrisoHybrid) {
    if (!have("xorriso"))
        GTEST_SKIP() << "xorriso is not installed";
    const QString program = m_source + QStringLiteral("/Demo.app/Contents/MacOS/Demo");
    ASSERT_EQ(::link(QFile::encodeName(program).constData(),
                     QFile::encodeName(program + QStringLiteral(" again")).constData()),
              0);
    const QString iso = m_folder.filePath(QStringLiteral("hybrid.iso"));
    QByteArray output;
    ASSERT_EQ(run(QStringLiteral("xorriso"),
                  {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-hfsplus"),
                   QStringLiteral("-V"), QStringLiteral("HYBRID"), QStringLiteral("-o"), iso, m_source},
                  &output),
              0)
        << output.toStdString();
    const uint64_t offset = hfsPartitionOffset(iso);
    ASSERT_GT(offset, 0u);
    VolumeReader reader(iso, offset);
    const QString out = m_folder.filePath(QStringLiteral("extracted"));
    QDir().mkpath(out);
    reader.extract(out);
    EXPECT_EQ(plain(readTree(out)), plain(readTree(m_source, true)));
    struct stat first {
    }, second{};
    ASSERT_EQ(
        ::stat(QFile::encodeName(out + QStringLiteral("/Demo.app/Contents/MacOS/Demo")).constData(), &first),
        0);
    ASSERT_EQ(
        ::stat(QFile::encodeName(out + QStringLiteral("/Demo.app/Contents/MacOS/Demo again")).constData(),
               &second),
        0);
    EXPECT_EQ(first.st_ino, second.st_ino);
}

} // namespace
} // namespace vantle::platform::hfsplus
