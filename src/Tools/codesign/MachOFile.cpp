/*
 * Finds the slices of a Mach-O file and, in each, the architecture and the place of the code
 * signature. A file without a universal header is taken as one slice spanning all its bytes;
 * otherwise each table entry is range-checked and its slice read in turn by walking the load
 * commands. Signature offsets are relative to their slice, not to the file. The quick test on the
 * first four bytes stands apart from parsing and lets DiskImageSigner turn programs away early.
 */
#include "Tools/codesign/MachOFile.h"

#include "Platform/Binary/ByteReader.h"
#include "Platform/Localization.h"
#include "Tools/codesign/SignatureError.h"

namespace vantle::codesign {

namespace {

// Mach-O headers are in the slice's own byte order (little-endian on every Mac); the universal
// header and its table are big-endian.
constexpr uint32_t kMagic32 = 0xfeedface, kMagic64 = 0xfeedfacf;
constexpr uint32_t kFatMagic = 0xcafebabe, kFatMagic64 = 0xcafebabf;
constexpr uint32_t kLoadCodeSignature = 0x1d;
constexpr uint32_t kCPUArchitecture64 = 0x01000000;
constexpr uint32_t kCPUX86 = 7, kCPUArm = 12, kCPUPowerPC = 18;
constexpr uint32_t kArm64eSubtype = 2;
constexpr uint32_t kSubtypeMask = 0x00ffffff;
// More slices than any real universal file; a larger count is damage.
constexpr uint32_t kMostSlices = 64;

SignatureError malformed() {
    return SignatureError(localized("main executable failed strict validation"));
}

QString architectureName(uint32_t cpu, uint32_t subtype) {
    switch (cpu) {
    case kCPUX86:
        return QStringLiteral("i386");
    case kCPUX86 | kCPUArchitecture64:
        return QStringLiteral("x86_64");
    case kCPUArm:
        return QStringLiteral("arm");
    case kCPUArm | kCPUArchitecture64:
        // The mask drops the subtype's top byte, so 0x80000002 still compares as 2 and is named
        // arm64e.
        return (subtype & kSubtypeMask) == kArm64eSubtype ? QStringLiteral("arm64e")
                                                          : QStringLiteral("arm64");
    case kCPUPowerPC:
        return QStringLiteral("ppc");
    default:
        return QStringLiteral("cpu%1").arg(cpu);
    }
}

// The caller must have checked that the range lies inside the bytes, because sliced() requires it.
MachOFile::Slice readSlice(const QByteArray& bytes, qint64 offset, qint64 size) {
    binary::ByteReader reader(QByteArrayView(bytes).sliced(offset, size), binary::ByteOrder::LittleEndian);
    const std::optional<uint32_t> magic = reader.u32(0);
    if (magic != kMagic32 && magic != kMagic64)
        throw malformed();
    // The 64-bit header is one 4-byte field longer; the load commands start right behind it.
    const qint64 headerSize = magic == kMagic64 ? 32 : 28;
    MachOFile::Slice slice;
    slice.offset = offset;
    slice.size = size;
    slice.architecture = architectureName(reader.readU32(4), reader.readU32(8));
    const uint32_t commands = reader.readU32(16);
    const uint32_t commandBytes = reader.readU32(20);
    if (!reader.contains(headerSize, commandBytes))
        throw malformed();
    qint64 at = headerSize;
    for (uint32_t i = 0; i < commands; ++i) {
        const uint32_t command = reader.readU32(at);
        const uint32_t commandSize = reader.readU32(at + 4);
        // A command is at least its own 8-byte type and size, which also keeps the walk moving
        // forward. With a 32-byte header and 100 command bytes, a command at 112 may take at most
        // 20.
        if (commandSize < 8 || at + commandSize > headerSize + commandBytes)
            throw malformed();
        if (command == kLoadCodeSignature) {
            const uint32_t dataOffset = reader.readU32(at + 8);
            const uint32_t dataSize = reader.readU32(at + 12);
            if (!reader.contains(dataOffset, dataSize))
                throw malformed();
            // If the command appears more than once, the last one counts.
            slice.signatureOffset = dataOffset;
            slice.signatureSize = dataSize;
        }
        at += commandSize;
    }
    return slice;
}

} // namespace

bool MachOFile::looksLikeMachO(const QByteArray& head) {
    if (head.size() < 4)
        return false;
    // Both byte orders are tried because slices are recognised by a little-endian magic and
    // universal files by a big-endian one.
    const uint32_t little = binary::loadLE32(head.constData());
    const uint32_t big = binary::loadBE32(head.constData());
    return little == kMagic32 || little == kMagic64 || big == kFatMagic || big == kFatMagic64;
}

MachOFile MachOFile::parse(const QByteArray& bytes) {
    const binary::ByteReader reader(bytes);
    MachOFile file;
    const std::optional<uint32_t> magic = reader.u32(0);
    // Input too short for a magic also comes this way, and readSlice() refuses it.
    if (magic != kFatMagic && magic != kFatMagic64) {
        file.m_slices.append(readSlice(bytes, 0, bytes.size()));
        return file;
    }
    file.m_universal = true;
    const bool wide = magic == kFatMagic64;
    const uint32_t count = reader.readU32(4);
    if (count == 0 || count > kMostSlices)
        throw malformed();
    const qint64 entrySize = wide ? 32 : 20;
    for (uint32_t i = 0; i < count; ++i) {
        // Entries follow the 8-byte header, so the second narrow one begins at 28. Wide entries
        // have 8-byte offsets and sizes, which moves the size from +12 to +16.
        const qint64 at = 8 + qint64(i) * entrySize;
        const uint64_t offset = wide ? reader.readU64(at + 8) : reader.readU32(at + 8);
        const uint64_t size = wide ? reader.readU64(at + 16) : reader.readU32(at + 12);
        // Values above INT64_MAX are clamped so that they cannot turn negative in the cast and
        // slip past the range check.
        if (!reader.contains(qint64(std::min<uint64_t>(offset, INT64_MAX)),
                             qint64(std::min<uint64_t>(size, INT64_MAX))))
            throw malformed();
        file.m_slices.append(readSlice(bytes, qint64(offset), qint64(size)));
    }
    return file;
}

// The match is exact, so arm64e does not count as arm64. Otherwise the first slice in file order
// is returned; parse() always yields at least one, which first() needs.
const MachOFile::Slice& MachOFile::preferredSlice() const {
    for (const Slice& slice : m_slices) {
        if (slice.architecture == QLatin1String("arm64"))
            return slice;
    }
    return m_slices.first();
}

} // namespace vantle::codesign
