#include "Platform/HFSPlus/CompressedFile.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/Localization.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace vantle::platform::hfsplus::CompressedFile {

namespace {

constexpr uint32_t kStoredInAttribute = 1;
constexpr uint32_t kZlibInAttribute = 3;
constexpr uint32_t kZlibInResourceFork = 4;
constexpr uint32_t kBlockSize = 65536;
// zlib cannot expand data more than about a thousandfold; a header claiming more is forged.
constexpr uint64_t kMaxRatio = 1100;

[[noreturn]] void damaged() {
    throw HFSPlusError::damaged(localized("a compressed file cannot be decompressed"));
}

// One chunk: a zlib stream, or a 0xFF byte followed by the bytes as they are.
void inflateChunk(const char* data, size_t size, uint64_t limit,
                  const std::function<void(const char*, size_t)>& sink, uint64_t& produced) {
    if (size == 0)
        return;
    if (uint8_t(data[0]) == 0xFF) {
        const size_t n = size_t(std::min<uint64_t>(size - 1, limit - produced));
        sink(data + 1, n);
        produced += n;
        return;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        damaged();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = uInt(size);
    std::vector<char> out(kBlockSize);
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            inflateEnd(&stream);
            damaged();
        }
        const size_t n = out.size() - stream.avail_out;
        if (produced + n > limit) {
            inflateEnd(&stream);
            damaged();
        }
        sink(out.data(), n);
        produced += n;
        if (n == 0 && stream.avail_in == 0 && result != Z_STREAM_END) {
            inflateEnd(&stream);
            damaged();
        }
    }
    inflateEnd(&stream);
}

} // namespace

std::optional<Header> header(const QByteArray& decmpfs) {
    if (decmpfs.size() < 16 || !decmpfs.startsWith("fpmc"))
        return std::nullopt;
    Header h;
    h.type = binary::loadLE32(decmpfs.constData() + 4);
    h.size = binary::loadLE64(decmpfs.constData() + 8);
    return h;
}

bool isSupported(uint32_t type) {
    return type == kStoredInAttribute || type == kZlibInAttribute || type == kZlibInResourceFork;
}

bool usesResourceFork(uint32_t type) {
    return type % 2 == 0;
}

void decode(const QByteArray& decmpfs, uint64_t resourceForkSize,
            const std::function<QByteArray(uint64_t, uint32_t)>& readResourceFork,
            const std::function<void(const char*, size_t)>& sink) {
    const std::optional<Header> h = header(decmpfs);
    if (!h || !isSupported(h->type))
        damaged();
    uint64_t produced = 0;
    const char* inlineData = decmpfs.constData() + 16;
    const size_t inlineSize = size_t(decmpfs.size() - 16);
    if (h->type == kStoredInAttribute) {
        if (inlineSize < h->size)
            damaged();
        sink(inlineData, size_t(h->size));
        return;
    }
    if (h->type == kZlibInAttribute) {
        if (h->size > std::max<uint64_t>(kBlockSize, inlineSize * kMaxRatio))
            damaged();
        inflateChunk(inlineData, inlineSize, h->size, sink, produced);
    } else {
        if (h->size > std::max<uint64_t>(kBlockSize, resourceForkSize * kMaxRatio))
            damaged();
        // The resource header's first field is the offset of the resource data (0x100 as a Mac
        // writes it); the data starts with its 4-byte length, then the block table: a count,
        // then offset and size of each block, little-endian, offsets from the table's start.
        if (resourceForkSize < 16)
            damaged();
        const uint64_t tableStart = uint64_t(binary::loadBE32(readResourceFork(0, 4).constData())) + 4;
        if (tableStart + 4 > resourceForkSize)
            damaged();
        const uint32_t count = binary::loadLE32(readResourceFork(tableStart, 4).constData());
        const uint64_t expectedBlocks = (h->size + kBlockSize - 1) / kBlockSize;
        if (count != expectedBlocks || tableStart + 4 + uint64_t(count) * 8 > resourceForkSize)
            damaged();
        const QByteArray table = readResourceFork(tableStart + 4, count * 8);
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t offset = tableStart + binary::loadLE32(table.constData() + 8 * i);
            const uint32_t size = binary::loadLE32(table.constData() + 8 * i + 4);
            if (size > 2 * kBlockSize || offset + size > resourceForkSize)
                damaged();
            const QByteArray block = readResourceFork(offset, size);
            inflateChunk(block.constData(), size_t(block.size()),
                         std::min<uint64_t>(h->size, produced + kBlockSize), sink, produced);
        }
    }
    if (produced != h->size)
        damaged();
}

} // namespace vantle::platform::hfsplus::CompressedFile
