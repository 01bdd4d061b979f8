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

[[noreturn]] void damaged(const QString& shown) {
    throw HFSPlusError::damaged(localized("the compressed file “%1” cannot be decompressed").arg(shown));
}

// A chunk of contents compressed into the resource fork: where it lies in the fork.
struct Chunk {
    uint64_t offset;
    uint32_t size;
};

// One chunk: a zlib stream, or a 0xFF byte followed by the bytes as they are.
void inflateChunk(const char* data, size_t size, uint64_t limit,
                  const std::function<void(const char*, size_t)>& sink, uint64_t& produced,
                  const QString& shown) {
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
        damaged(shown);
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
            damaged(shown);
        }
        const size_t n = out.size() - stream.avail_out;
        if (produced + n > limit) {
            inflateEnd(&stream);
            damaged(shown);
        }
        sink(out.data(), n);
        produced += n;
        if (n == 0 && stream.avail_in == 0 && result != Z_STREAM_END) {
            inflateEnd(&stream);
            damaged(shown);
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

namespace {

// The header, checked against the most zlib can expand what holds the contents.
Header checkedHeader(const QByteArray& decmpfs, uint64_t resourceForkSize, const QString& shown) {
    const std::optional<Header> h = header(decmpfs);
    if (!h || !isSupported(h->type))
        damaged(shown);
    const uint64_t inlineSize = uint64_t(decmpfs.size() - 16);
    if (h->type == kStoredInAttribute && inlineSize < h->size)
        damaged(shown);
    const uint64_t stored = h->type == kZlibInAttribute ? inlineSize : resourceForkSize;
    if (h->type != kStoredInAttribute && h->size > kBlockSize && (h->size - 1) / kMaxRatio >= stored)
        damaged(shown);
    return *h;
}

// The chunks of contents in the resource fork. The fork's header gives the offset of its data
// (0x100 as a Mac writes it); the data starts with its 4-byte length, then the table: a count,
// then offset and size of each chunk, little-endian, offsets from the table's start. The chunks
// follow the table end to end, in order: one named twice or out of order is a forged table.
std::vector<Chunk> chunksOf(const Header& h, uint64_t resourceForkSize, const ResourceForkRead& read,
                            const QString& shown) {
    if (resourceForkSize < 16)
        damaged(shown);
    const uint64_t tableStart = uint64_t(binary::loadBE32(read(0, 4).constData())) + 4;
    if (tableStart + 4 > resourceForkSize)
        damaged(shown);
    const uint32_t count = binary::loadLE32(read(tableStart, 4).constData());
    const uint64_t expectedChunks = h.size / kBlockSize + (h.size % kBlockSize != 0);
    if (count != expectedChunks || tableStart + 4 + uint64_t(count) * 8 > resourceForkSize)
        damaged(shown);
    const QByteArray table = read(tableStart + 4, count * 8);
    std::vector<Chunk> chunks;
    chunks.reserve(count);
    uint64_t next = tableStart + 4 + uint64_t(count) * 8; // the first may start no earlier
    for (uint32_t i = 0; i < count; ++i) {
        const Chunk chunk{tableStart + binary::loadLE32(table.constData() + 8 * i),
                          binary::loadLE32(table.constData() + 8 * i + 4)};
        if (chunk.size > 2 * kBlockSize || chunk.offset + chunk.size > resourceForkSize ||
            (i == 0 ? chunk.offset < next : chunk.offset != next))
            throw HFSPlusError::damaged(
                localized(
                    "the chunks of the compressed file “%1” do not follow each other in its resource fork")
                    .arg(shown));
        next = chunk.offset + chunk.size;
        chunks.push_back(chunk);
    }
    return chunks;
}

} // namespace

uint64_t checkedLength(const QByteArray& decmpfs, uint64_t resourceForkSize,
                       const ResourceForkRead& readResourceFork, const QString& shown) {
    const Header h = checkedHeader(decmpfs, resourceForkSize, shown);
    if (usesResourceFork(h.type))
        chunksOf(h, resourceForkSize, readResourceFork, shown);
    return h.size;
}

void decode(const QByteArray& decmpfs, uint64_t resourceForkSize, const ResourceForkRead& readResourceFork,
            const std::function<void(const char*, size_t)>& sink, const QString& shown) {
    const Header h = checkedHeader(decmpfs, resourceForkSize, shown);
    const char* inlineData = decmpfs.constData() + 16;
    const size_t inlineSize = size_t(decmpfs.size() - 16);
    uint64_t produced = 0;
    if (h.type == kStoredInAttribute) {
        sink(inlineData, size_t(h.size));
        return;
    }
    if (h.type == kZlibInAttribute) {
        inflateChunk(inlineData, inlineSize, h.size, sink, produced, shown);
    } else {
        for (const Chunk& chunk : chunksOf(h, resourceForkSize, readResourceFork, shown)) {
            const QByteArray block = readResourceFork(chunk.offset, chunk.size);
            inflateChunk(block.constData(), size_t(block.size()),
                         std::min<uint64_t>(h.size, produced + kBlockSize), sink, produced, shown);
        }
    }
    if (produced != h.size)
        damaged(shown);
}

} // namespace vantle::platform::hfsplus::CompressedFile
