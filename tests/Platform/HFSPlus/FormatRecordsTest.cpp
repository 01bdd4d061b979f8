// Every layout the writer stores reads back through the reader's parse as the same value, so
// the two sides cannot drift apart on an offset.
#include "Platform/HFSPlus/AttributeKey.h"
#include "Platform/HFSPlus/AttributeRecord.h"
#include "Platform/HFSPlus/BTreeHeader.h"
#include "Platform/HFSPlus/CatalogFile.h"
#include "Platform/HFSPlus/CatalogFolder.h"
#include "Platform/HFSPlus/CatalogKey.h"
#include "Platform/HFSPlus/CatalogThread.h"
#include "Platform/HFSPlus/NodeDescriptor.h"
#include "Platform/HFSPlus/VolumeHeader.h"

#include <gtest/gtest.h>

namespace vantle::platform::hfsplus::format {
namespace {

// Fields filled with distinct values, so that two fields swapped or overlapping show.
CatalogItem sampleItem() {
    CatalogItem item;
    uint32_t value = 0x10203040;
    for (uint32_t* field :
         {&item.id, &item.created, &item.contentModified, &item.attributesModified, &item.accessed,
          &item.backedUp, &item.owner, &item.group, &item.special, &item.textEncoding})
        *field = value += 0x01010101;
    item.flags = kHasAttributes | kHasDateAdded;
    item.adminFlags = 0x02;
    item.ownerFlags = 0x20;
    item.mode = 0100755;
    item.finderInfo = QByteArray("APPLvntl\x01\x40", 10).leftJustified(32, '\0');
    item.dateAdded = 1700000000;
    return item;
}

ForkData sampleFork(uint32_t seed) {
    ForkData fork;
    fork.logicalSize = (uint64_t(seed) << 32) | 0x1234;
    fork.clumpSize = seed + 1;
    fork.totalBlocks = seed + 2;
    for (uint32_t i = 0; i < 8; ++i)
        fork.extents[i] = {seed * 100 + i, i + 1};
    return fork;
}

QByteArrayView view(const std::vector<uint8_t>& bytes) {
    return QByteArrayView(bytes.data(), qsizetype(bytes.size()));
}

TEST(FormatRecords, StoredRecordsParseBackUnchanged) {
    const CatalogKey key{kRootFolderID, u"Vantle Demo.app"};
    EXPECT_EQ(CatalogKey::parse(view(key.store())), key);
    const CatalogFolder folder{sampleItem(), 12, 3};
    EXPECT_EQ(CatalogFolder::parse(view(folder.store())), folder);
    const CatalogFile file{sampleItem(), sampleFork(1), sampleFork(2)};
    EXPECT_EQ(CatalogFile::parse(view(file.store())), file);
    const CatalogThread thread{kFileThreadRecord, 0x55, u"cafe\u0301"};
    EXPECT_EQ(CatalogThread::parse(view(thread.store())), thread);

    const AttributeKey attributeKey{0x99, 0, u"com.apple.quarantine"};
    EXPECT_EQ(AttributeKey::parse(view(attributeKey.store())), attributeKey);
    AttributeRecord inlineValue;
    inlineValue.type = kAttributeInlineData;
    inlineValue.value = "0081;00000000;Vantle;";
    EXPECT_EQ(AttributeRecord::parse(view(inlineValue.store())), inlineValue);
    AttributeRecord forkValue;
    forkValue.type = kAttributeForkData;
    forkValue.fork = sampleFork(3);
    EXPECT_EQ(AttributeRecord::parse(view(forkValue.store())), forkValue);

    VolumeHeader header;
    header.signature = kSignatureHFSX;
    header.version = 5;
    header.createDate = 0x01020304;
    header.nextCatalogID = 0x0A0B0C0D;
    header.encodingsBitmap = 0x0102030405060708;
    header.finderInfo[31] = 0xEE;
    header.catalogFile = sampleFork(4);
    header.startupFile = sampleFork(5);
    uint8_t headerBytes[kHeaderSize];
    header.store(headerBytes);
    EXPECT_EQ(VolumeHeader::parse(headerBytes), header);

    BTreeHeader tree;
    tree.treeDepth = 3;
    tree.rootNode = 0x11;
    tree.lastLeafNode = 0x22;
    tree.nodeSize = 8192;
    tree.freeNodes = 0x33;
    tree.keyCompareType = kBinaryCompare;
    tree.attributes = kBigKeys | kVariableIndexKeys;
    uint8_t treeBytes[BTreeHeader::kSize];
    tree.store(treeBytes);
    EXPECT_EQ(BTreeHeader::parse(treeBytes), tree);

    NodeDescriptor node;
    node.next = 7;
    node.previous = 5;
    node.kind = kLeafNode;
    node.height = 1;
    node.recordCount = 42;
    uint8_t nodeBytes[NodeDescriptor::kSize];
    node.store(nodeBytes);
    EXPECT_EQ(NodeDescriptor::parse(nodeBytes), node);
}

// The Finder info fields a Mac keeps to itself never reach the attribute a reader shows; the date
// added travels in one of them, and only when the record's flag says so.
TEST(FormatRecords, PrivateFinderInfoFieldsHoldOnlyTheDateAdded) {
    CatalogItem item = sampleItem();
    item.finderInfo.fill('\xFF');
    std::vector<uint8_t> record = CatalogFolder{item, 0, 0}.store();
    const CatalogItem parsed = CatalogFolder::parse(view(record)).item;
    EXPECT_EQ(parsed.dateAdded, item.dateAdded);
    QByteArray expected(32, '\xFF');
    for (int at : {kFinderInfoDocumentID, kFinderInfoDateAdded, kFinderInfoWriteGeneration})
        expected.replace(at, 4, QByteArray(4, '\0'));
    EXPECT_EQ(parsed.finderInfo, expected);

    record[3] &= uint8_t(~kHasDateAdded); // the flags' low byte
    EXPECT_EQ(CatalogFolder::parse(view(record)).item.dateAdded, 0u);
}

} // namespace
} // namespace vantle::platform::hfsplus::format
