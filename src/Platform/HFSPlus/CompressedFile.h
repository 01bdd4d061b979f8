#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// Files a Mac stores compressed: the owner flag UF_COMPRESSED is set, the data fork is empty
// and the contents live in the "com.apple.decmpfs" attribute (small files) or, compressed in
// 64 KiB blocks, in the resource fork. A Mac shows neither the attribute nor that resource fork.
namespace vantle::platform::hfsplus::CompressedFile {

constexpr uint8_t kCompressedFlag = 0x20; // UF_COMPRESSED in the owner flags

// The extended attribute that holds the compression header.
inline QString attributeName() {
    return QStringLiteral("com.apple.decmpfs");
}

struct Header {
    uint32_t type = 0;
    uint64_t size = 0; // of the contents once decompressed
};

// The attribute's header; absent when the value is not a compression header.
std::optional<Header> header(const QByteArray& decmpfs);
// Whether this reader can decompress the kind (stored and zlib; the LZVN and LZFSE kinds not).
bool isSupported(uint32_t type);
// True when the contents live in the resource fork rather than in the attribute.
bool usesResourceFork(uint32_t type);

// Reads `size` bytes of the resource fork from `offset`.
using ResourceForkRead = std::function<QByteArray(uint64_t offset, uint32_t size)>;

// The length of the contents once decompressed, after what can be checked before decompressing:
// the header, the most zlib can expand, and for contents in the resource fork its table of
// chunks, which lie end to end after the table, inside the fork, each named once (as a Mac writes
// them). An HFSPlusError naming `shown`, the file's path, when any of that fails.
uint64_t checkedLength(const QByteArray& decmpfs, uint64_t resourceForkSize,
                       const ResourceForkRead& readResourceFork, const QString& shown);

// Decompresses the contents into `sink`, checked as checkedLength checks them first. A damaged
// stream is an HFSPlusError naming `shown`; the output never exceeds the header's size.
void decode(const QByteArray& decmpfs, uint64_t resourceForkSize, const ResourceForkRead& readResourceFork,
            const std::function<void(const char* data, size_t size)>& sink, const QString& shown);

} // namespace vantle::platform::hfsplus::CompressedFile
