// The record an extraction leaves beside the volume's tree: what earlier versions wrote still
// reads the same, and a damaged one is an error, never a crash or a half-read volume.
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle::platform::hfsplus {
namespace {

// Builds volume records as JSON text, puts them where ExtractedVolume::load looks for them, and
// checks either the values that come back or the HFSPlusError thrown. One sample record feeds both
// tests: the first loads it as it stands and passes it through save and load again, while the
// second breaks one thing at a time in a compact copy of it. Each record lives in a temporary
// directory that goes away with its QTemporaryDir, so the object has to outlive the reads and
// writes made under its path.
QString recordPath(const QString& root) {
    return root + u'/' + ExtractedVolume::folderName() + QStringLiteral("/manifest.json");
}

// The folder comes first because QFile::open creates a file but not its parent directories. The
// file is flushed and closed when the helper returns, so a load that follows sees the whole text.
// A failed ASSERT here leaves only this helper, and the calling test goes on.
void writeRecord(const QString& root, const QByteArray& text) {
    QDir().mkpath(root + u'/' + ExtractedVolume::folderName());
    QFile file(recordPath(root));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QString base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

// A record as the earlier writer put it down: through QJsonDocument, keys sorted, every number a
// double, white space between the tokens.
QByteArray earlierRecord() {
    QJsonObject volume{{"name", QString::fromUtf8("Völ\"ume")},
                       {"size", 8388608.0},
                       {"blockSize", 4096.0},
                       {"created", 3800000000.0},
                       {"caseSensitive", true},
                       {"nextCatalogID", 30.0},
                       {"writeCount", 2.0},
                       {"finderInfo", base64(QByteArray(32, '\x07'))},
                       {"allocationFile", QJsonArray{4096.0, 0.0, 1.0, 1.0, 1.0}}};
    auto item = [](const QString& path, double id, double mode) {
        return QJsonObject{{"path", path},
                           {"id", id},
                           {"created", 3800000001.0},
                           {"attributesModified", 3800000002.0},
                           {"backedUp", 0.0},
                           {"dateAdded", 1700000000.0},
                           {"owner", 99.0},
                           {"group", 99.0},
                           {"mode", mode},
                           {"adminFlags", 0.0},
                           {"ownerFlags", 0.0},
                           {"textEncoding", 0.0}};
    };
    // The accent is a separate combining character after the e, and the name holds a line break,
    // which JSON must escape. Both have to survive, since the test looks the item up by the same
    // spelling.
    QJsonObject file = item(QString::fromUtf8("Dir/cafe\xCC\x81\n.txt"), 20, 0100644);
    file["attributes"] = QJsonObject{{"com.apple.FinderInfo", base64(QByteArray(32, '\x01'))}};
    file["storedValues"] = QJsonObject{{"com.apple.ResourceFork", "v1"}};
    // In a fork's array the first number is the logical size and the fourth the first extent's
    // start block, so the data fork reads back as size 5 at block 40. The identity is text because
    // its last number is beyond 2^53, where a double no longer holds every integer.
    file["placed"] = QJsonObject{{"dataFork", QJsonArray{5.0, 0.0, 1.0, 40.0, 1.0}},
                                 {"resourceFork", QJsonArray{3.0, 0.0, 1.0, 41.0, 1.0}},
                                 {"identity", "2049 77 5 -1 1700000000000000000"}};
    // The item with the empty path stands beside the file, which is why the loaded record must
    // have two items.
    const QJsonObject top{{"volume", volume}, {"items", QJsonArray{item("", 2, 040755), file}}};
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

TEST(ExtractedVolumeRecord, ReadsWhatTheEarlierWriterWrote) {
    QTemporaryDir root;
    writeRecord(root.path(), earlierRecord());

    const std::shared_ptr<const ExtractedVolume> record = ExtractedVolume::load(root.path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->volume.name, QString::fromUtf8("Völ\"ume"));
    EXPECT_EQ(record->volume.size, 8388608u);
    EXPECT_EQ(record->volume.created, 3800000000u);
    EXPECT_TRUE(record->volume.caseSensitive);
    EXPECT_EQ(record->volume.finderInfo, QByteArray(32, '\x07'));
    ASSERT_TRUE(record->volume.allocationFile);
    EXPECT_EQ(record->volume.allocationFile->logicalSize, 4096u);
    ASSERT_EQ(record->items.size(), 2u);
    const ExtractedVolume::Item& file =
        record->items.at(ExtractedVolume::key(QString::fromUtf8("Dir/cafe\xCC\x81\n.txt")));
    EXPECT_EQ(file.id, 20u);
    EXPECT_EQ(file.mode, 0100644);
    EXPECT_EQ(file.dateAdded, 1700000000u);
    EXPECT_EQ(file.attributes.at(QStringLiteral("com.apple.FinderInfo")), QByteArray(32, '\x01'));
    EXPECT_EQ(file.storedValues.at(QStringLiteral("com.apple.ResourceFork")), QStringLiteral("v1"));
    ASSERT_TRUE(file.placed);
    EXPECT_EQ(file.placed->dataFork.extents[0].startBlock, 40u);
    EXPECT_EQ(file.placed->resourceFork.logicalSize, 3u);
    EXPECT_EQ(file.placed->identity, (ExtractedVolume::LinuxIdentity{2049, 77, 5, -1, 1700000000000000000}));

    // Written again by this version and read back, nothing changes.
    QTemporaryDir again;
    record->save(again.path());
    QFile first(recordPath(again.path()));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray written = first.readAll();
    // This overwrites the sample record in root. The comparison is between two outputs of save, as
    // the sample's indented layout need not match what save writes.
    ExtractedVolume::load(again.path())->save(root.path());
    QFile second(recordPath(root.path()));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), written);
}

TEST(ExtractedVolumeRecord, ADamagedRecordIsAnError) {
    // Compact form drops the white space and prints 20.0 as 20, so the fragments searched for
    // below match exactly.
    const QByteArray good = QJsonDocument::fromJson(earlierRecord()).toJson(QJsonDocument::Compact);
    auto replaced = [&](const char* from, const char* to) {
        QByteArray text = good;
        // Without a match, replace would change nothing and the case would load a good record. The
        // check shows which fragment has gone stale when the sample changes.
        EXPECT_TRUE(text.contains(from)) << from;
        return text.replace(from, to);
    };
    // The first five are broken as a whole: empty, the wrong top-level type, no volume, cut in
    // half, or text after the end. The rest stay valid JSON with one bad value, such as an id that
    // is negative, fractional, a string or absent, or an identity of four numbers instead of five.
    const QByteArray cases[] = {
        "",
        "[]",
        "{\"items\":[]}",
        good.left(good.size() / 2),
        good + "}",
        replaced("\"id\":20", "\"id\":-20"),
        replaced("\"id\":20", "\"id\":20.5"),
        replaced("\"id\":20", "\"id\":\"20\""),
        replaced("\"id\":20,", ""),
        replaced("\"size\":8388608", "\"size\":0"),
        replaced("\"v1\"", "\"../v1\""),
        replaced("\"identity\":\"2049 77 5 -1 1700000000000000000\"", "\"identity\":\"2049 77 5 -1\""),
        replaced("\"identity\":\"2049 77 5 -1 1700000000000000000\"", "\"identity\":7"),
        replaced("[5,0,1,40,1]", "[5,0,1,40]"),
        replaced("[5,0,1,40,1]", "{}"),
        replaced("\"AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE=\"", "\"not base64!\""),
    };
    for (const QByteArray& text : cases) {
        // A fresh directory for each case keeps one record from affecting the next.
        QTemporaryDir root;
        writeRecord(root.path(), text);
        EXPECT_THROW(ExtractedVolume::load(root.path()), HFSPlusError) << text.left(200).constData();
    }
}

} // namespace
} // namespace vantle::platform::hfsplus
