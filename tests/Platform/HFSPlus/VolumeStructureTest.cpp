// Checks what a Mac's own consistency check would: the allocation bitmap matches the blocks in
// use, every B-tree's index leads to its leaves in key order, counts agree.
#include "Platform/Binary/ByteOrder.h"
#include "Platform/HFSPlus/HFSPlusFormat.h"
#include "Platform/HFSPlus/HFSPlusNames.h"
#include "Platform/HFSPlus/VolumeHeader.h"
#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/HFSPlus/VolumeWriter.h"
#include "VolumeFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace vantle::platform::hfsplus {
namespace {

using namespace testing;
using namespace format;
using namespace binary;

using KeyOrder = std::function<int(const QByteArray&, const QByteArray&)>;

struct Record {
    QByteArray key; // without its length field
    QByteArray data;
};

// Walks a B-tree from its root through every index node, checking heights, links and that each
// index key is its child's first key; returns the leaf records in order.
std::vector<Record> checkTree(const QByteArray& file, const KeyOrder& order, bool variableIndexKeys) {
    auto u8 = [&](qsizetype at) { return uint8_t(file[at]); };
    auto be16 = [&](qsizetype at) { return loadBE16(file.constData() + at); };
    auto be32 = [&](qsizetype at) { return loadBE32(file.constData() + at); };
    const uint32_t depth = be16(14), root = be32(16), leafRecords = be32(20), firstLeaf = be32(24),
                   lastLeaf = be32(28);
    const uint32_t nodeSize = be16(32), maxKeyLength = be16(34), totalNodes = be32(36), freeNodes = be32(40);
    EXPECT_EQ(uint64_t(totalNodes) * nodeSize, uint64_t(file.size()));
    // The header's map marks exactly the nodes in use.
    uint32_t mapped = 0;
    for (uint32_t n = 0; n < totalNodes; ++n)
        mapped += (u8(14 + 106 + 128 + n / 8) >> (7 - n % 8)) & 1;
    EXPECT_EQ(mapped, totalNodes - freeNodes);

    auto records = [&](uint32_t node) {
        std::vector<std::pair<qsizetype, qsizetype>> spans;
        const qsizetype base = qsizetype(node) * nodeSize;
        const uint32_t count = be16(base + 10);
        for (uint32_t r = 0; r < count; ++r)
            spans.emplace_back(base + be16(base + nodeSize - 2 * (r + 1)),
                               base + be16(base + nodeSize - 2 * (r + 2)));
        return spans;
    };
    std::vector<Record> leaves;
    std::vector<uint32_t> leafNodes;
    uint32_t usedNodes = 1;
    std::function<QByteArray(uint32_t, uint32_t)> walk = [&](uint32_t node, uint32_t height) -> QByteArray {
        ++usedNodes;
        const qsizetype base = qsizetype(node) * nodeSize;
        EXPECT_EQ(u8(base + 9), height) << "node " << node;
        EXPECT_EQ(int8_t(u8(base + 8)), height == 1 ? kLeafNode : kIndexNode) << "node " << node;
        QByteArray first;
        for (auto [start, end] : records(node)) {
            const uint32_t keyLength = be16(start);
            EXPECT_LE(keyLength, maxKeyLength);
            const QByteArray key = file.mid(start + 2, keyLength);
            const qsizetype dataStart = start + ((2 + keyLength + 1) & ~1u);
            if (first.isNull())
                first = key;
            if (height == 1) {
                if (!leaves.empty()) {
                    EXPECT_LT(order(leaves.back().key, key), 0)
                        << "leaf records out of order in node " << node;
                }
                leaves.push_back({key, file.mid(dataStart, end - dataStart)});
            } else {
                if (!variableIndexKeys) {
                    EXPECT_EQ(keyLength, maxKeyLength);
                }
                const QByteArray childFirst = walk(be32(dataStart), height - 1);
                EXPECT_EQ(order(childFirst, key), 0)
                    << "index key of node " << node << " is not its child's first key";
            }
        }
        if (height == 1)
            leafNodes.push_back(node);
        return first;
    };
    if (depth == 0) {
        EXPECT_EQ(root, 0u);
        return {};
    }
    walk(root, depth);
    EXPECT_EQ(usedNodes, totalNodes - freeNodes);
    EXPECT_EQ(leaves.size(), leafRecords);
    EXPECT_EQ(leafNodes.front(), firstLeaf);
    EXPECT_EQ(leafNodes.back(), lastLeaf);
    // The leaf chain visits the same nodes, both ways.
    for (size_t i = 0; i < leafNodes.size(); ++i) {
        const qsizetype base = qsizetype(leafNodes[i]) * nodeSize;
        EXPECT_EQ(be32(base), i + 1 < leafNodes.size() ? leafNodes[i + 1] : 0u);
        EXPECT_EQ(be32(base + 4), i > 0 ? leafNodes[i - 1] : 0u);
    }
    return leaves;
}

std::u16string nameOf(const QByteArray& key, int at) {
    const auto* p = reinterpret_cast<const uint8_t*>(key.constData());
    std::u16string name(loadBE16(p + at), u'\0');
    for (size_t i = 0; i < name.size(); ++i)
        name[i] = loadBE16(p + at + 2 + 2 * i);
    return name;
}

class VolumeStructure : public ::testing::TestWithParam<bool> {};

TEST_P(VolumeStructure, IsConsistentAsAMacChecksIt) {
    const bool caseSensitive = GetParam();
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source"));
    // Enough items for index nodes over several levels, names in several scripts and cases.
    for (int f = 0; f < 30; ++f)
        for (int i = 0; i < 120; ++i)
            makeFile(source + QString::fromUtf8("/Folder %1/%2 file %3 \xC3\xA9\xE6\x97\xA5")
                                  .arg(f)
                                  .arg(i % 2 ? "B" : "a")
                                  .arg(i),
                     QByteArray(i * 37, 'x'));
    makeLink(source + QStringLiteral("/Applications"), "/Applications");
    setAttribute(source + QStringLiteral("/Folder 1"), QStringLiteral("com.example.note"), "n");
    const QString image = folder.filePath(QStringLiteral("volume.img"));
    VolumeWriter::write(source, image, 0, {QStringLiteral("Checked"), 64u << 20, {}, caseSensitive});

    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto* header = reinterpret_cast<const uint8_t*>(bytes.constData()) + 1024;
    const uint32_t blockSize = loadBE32(header + header::kBlockSize);
    const uint32_t totalBlocks = loadBE32(header + header::kTotalBlocks);
    auto forkBytes = [&](int at) {
        const ForkData fork = ForkData::parse(header + at);
        return bytes.mid(qsizetype(fork.extents[0].startBlock) * blockSize, qsizetype(fork.logicalSize));
    };

    // Blocks in use: the header's, the alternate header's, and every fork's.
    std::vector<bool> used(totalBlocks, false);
    auto mark = [&](const ForkData& fork) {
        for (const Extent& e : fork.extents)
            for (uint32_t b = e.startBlock; b < e.startBlock + e.blockCount; ++b) {
                EXPECT_FALSE(used[b]) << "block " << b << " belongs to two forks";
                used[b] = true;
            }
    };
    used[0] = true;
    used[(bytes.size() - 1024) / blockSize] = true;
    for (int at :
         {header::kAllocationFile, header::kExtentsFile, header::kCatalogFile, header::kAttributesFile})
        mark(ForkData::parse(header + at));
    VolumeReader reader(image, 0);
    for (const VolumeItem& item : reader.items()) {
        mark(item.dataFork);
        mark(item.resourceFork);
    }
    const QByteArray bitmap = forkBytes(header::kAllocationFile);
    uint32_t free = 0;
    for (uint32_t b = 0; b < totalBlocks; ++b) {
        const bool marked = (uint8_t(bitmap[b / 8]) >> (7 - b % 8)) & 1;
        EXPECT_EQ(marked, bool(used[b])) << "block " << b;
        free += !marked;
    }
    EXPECT_EQ(loadBE32(header + header::kFreeBlocks), free);

    // Catalog: key order of the volume's kind, one thread per item, folder valences.
    const KeyOrder catalogOrder = [&](const QByteArray& a, const QByteArray& b) {
        const uint32_t pa = loadBE32(a.constData());
        const uint32_t pb = loadBE32(b.constData());
        if (pa != pb)
            return pa < pb ? -1 : 1;
        return caseSensitive ? HFSPlusNames::compareBinary(nameOf(a, 4), nameOf(b, 4))
                             : HFSPlusNames::compareCaseInsensitive(nameOf(a, 4), nameOf(b, 4));
    };
    const std::vector<Record> catalog = checkTree(forkBytes(header::kCatalogFile), catalogOrder, true);
    std::map<uint32_t, uint32_t> valence, expectedValence;
    uint32_t files = 0, folders = 0, threads = 0;
    for (const Record& r : catalog) {
        const auto* data = reinterpret_cast<const uint8_t*>(r.data.constData());
        const uint32_t parent = loadBE32(r.key.constData());
        switch (int16_t(loadBE16(data))) {
        case kFolderRecord:
            expectedValence[loadBE32(data + 8)] = loadBE32(data + 4);
            valence[loadBE32(data + 8)] += 0;
            folders += loadBE32(data + 8) != kRootFolderID;
            valence[parent]++;
            break;
        case kFileRecord:
            files++;
            valence[parent]++;
            break;
        default:
            threads++;
        }
    }
    valence.erase(kRootParentID);
    EXPECT_EQ(valence, expectedValence);
    EXPECT_EQ(threads, files + folders + 1);
    EXPECT_EQ(loadBE32(header + header::kFileCount), files);
    EXPECT_EQ(loadBE32(header + header::kFolderCount), folders);

    const KeyOrder attributeOrder = [](const QByteArray& a, const QByteArray& b) {
        const uint32_t fa = loadBE32(a.constData() + 2);
        const uint32_t fb = loadBE32(b.constData() + 2);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        return HFSPlusNames::compareBinary(nameOf(a, 10), nameOf(b, 10));
    };
    EXPECT_EQ(checkTree(forkBytes(header::kAttributesFile), attributeOrder, true).size(), 1u);
    EXPECT_TRUE(checkTree(forkBytes(header::kExtentsFile), attributeOrder, false).empty());
}

INSTANTIATE_TEST_SUITE_P(CaseInsensitiveAndHFSX, VolumeStructure, ::testing::Values(false, true));

} // namespace
} // namespace vantle::platform::hfsplus
