/*
 * Decodes a CodeDirectory blob once into plain fields and then answers questions about its slots
 * and hashes from the bytes it keeps. The parser proves that the whole hash table lies inside the
 * blob; the slot readers lean on that and simply cut bytes around the hash offset, code slots
 * upward from it and special slots downward. The stored hash type picks the algorithm used both
 * for page data and for the directory's own hash.
 */
#include "Tools/codesign/CodeDirectory.h"

#include "Platform/Binary/ByteReader.h"
#include "Platform/Localization.h"
#include "Tools/codesign/SignatureError.h"
#include "Tools/codesign/SignatureFormat.h"

namespace vantle::codesign {

using namespace SignatureFormat;

namespace {

// Field offsets of a CodeDirectory.
constexpr qint64 kVersion = 8, kFlags = 12, kHashOffset = 16, kIdentOffset = 20, kSpecialSlots = 24,
                 kCodeSlots = 28, kCodeLimit = 32, kHashSize = 36, kHashType = 37, kPageSize = 39,
                 kTeamOffset = 48, kCodeLimit64 = 56, kRuntime = 88;
// Pages of more than 2^31 bytes do not exist; a larger exponent is damage.
constexpr uint8_t kLargestPageShift = 31;

SignatureError malformed() {
    return SignatureError(localized("invalid signature (code or signature have been modified)"));
}

// A NUL-terminated text inside the blob.
QString textAt(const QByteArray& blob, uint32_t offset) {
    // The search runs to the end of the blob, so a text without its NUL is refused instead of
    // being cut short there.
    if (offset >= uint32_t(blob.size()))
        throw malformed();
    const qsizetype end = blob.indexOf('\0', offset);
    if (end < 0)
        throw malformed();
    return QString::fromUtf8(blob.constData() + offset, end - offset);
}

} // namespace

CodeDirectory CodeDirectory::parse(const QByteArray& blob) {
    const binary::ByteReader reader(blob);
    // The length field must equal the blob's size exactly, so trailing bytes are refused too. A
    // blob too short for either field yields an empty optional, which compares unequal and fails
    // the same way.
    if (reader.u32(0) != kCodeDirectoryMagic || reader.u32(4) != uint32_t(blob.size()) ||
        blob.size() < kHashSize + 8)
        throw malformed();
    CodeDirectory directory;
    directory.m_bytes = blob;
    directory.m_version = reader.readU32(kVersion);
    directory.m_flags = reader.readU32(kFlags);
    directory.m_hashOffset = reader.readU32(kHashOffset);
    directory.m_specialSlots = reader.readU32(kSpecialSlots);
    directory.m_codeSlots = reader.readU32(kCodeSlots);
    directory.m_codeLimit = reader.readU32(kCodeLimit);
    directory.m_hashSize = reader.readU8(kHashSize);
    directory.m_hashType = reader.readU8(kHashType);
    const uint8_t pageShift = reader.readU8(kPageSize);
    if (pageShift > kLargestPageShift)
        throw malformed();
    // The field holds an exponent: 12 gives pages of 4096 bytes, while 0 stays 0 instead of
    // becoming a page of one byte.
    directory.m_pageSize = pageShift == 0 ? 0 : uint64_t(1) << pageShift;
    directory.m_identifier = textAt(blob, reader.readU32(kIdentOffset));
    if (directory.m_version >= kVersionWithTeam) {
        if (const uint32_t team = reader.readU32(kTeamOffset); team != 0)
            directory.m_team = textAt(blob, team);
    }
    if (directory.m_version >= kVersionWithCodeLimit64) {
        // A nonzero 64-bit limit replaces the 32-bit one, which cannot hold it for a large image;
        // DiskImageCodeDirectory::encode() then stores UINT32_MAX there.
        if (const uint64_t limit = reader.readU64(kCodeLimit64); limit != 0)
            directory.m_codeLimit = limit;
    }
    if (directory.m_version >= kVersionWithRuntime)
        directory.m_runtime = reader.readU32(kRuntime);

    switch (directory.m_hashType) {
    case kHashSHA1:
        directory.m_algorithm = QCryptographicHash::Sha1;
        break;
    case kHashSHA256:
    case kHashSHA256Truncated:
        directory.m_algorithm = QCryptographicHash::Sha256;
        break;
    case kHashSHA384:
        directory.m_algorithm = QCryptographicHash::Sha384;
        break;
    default:
        throw malformed();
    }
    // A size of 0 would make stored and computed hashes all empty and therefore equal; one above
    // the digest's length could never be matched by hash().
    if (directory.m_hashSize == 0 ||
        directory.m_hashSize > QCryptographicHash::hashLength(directory.m_algorithm))
        throw malformed();
    // Every hash, special and code, must lie inside the blob.
    const uint64_t size = directory.m_hashSize;
    // Products are taken in 64 bits so they cannot wrap, and the offset is checked before it is
    // subtracted. Six special slots of 32 bytes need a hash offset of at least 192.
    if (uint64_t(directory.m_specialSlots) * size > directory.m_hashOffset ||
        directory.m_hashOffset > uint64_t(blob.size()) ||
        uint64_t(directory.m_codeSlots) * size > uint64_t(blob.size()) - directory.m_hashOffset)
        throw malformed();
    return directory;
}

// The index must be below codeSlotCount(); it is not checked here. With the hash offset at 300 and
// 32-byte hashes, slot 2 begins at 364.
QByteArray CodeDirectory::codeSlot(uint32_t index) const {
    return m_bytes.mid(qsizetype(m_hashOffset) + qsizetype(index) * m_hashSize, m_hashSize);
}

std::optional<QByteArray> CodeDirectory::specialSlot(int slot) const {
    if (slot < 1 || uint32_t(slot) > m_specialSlots)
        return std::nullopt;
    // Special slots count backwards from the hash offset: at 300 with 32-byte hashes, slot 1
    // begins at 268 and slot 2 at 236.
    return m_bytes.mid(qsizetype(m_hashOffset) - qsizetype(slot) * m_hashSize, m_hashSize);
}

QByteArray CodeDirectory::hash(QByteArrayView data) const {
    return QCryptographicHash::hash(data, m_algorithm).left(m_hashSize);
}

QString CodeDirectory::hashTypeName() const {
    switch (m_hashType) {
    case kHashSHA1:
        return QStringLiteral("sha1");
    case kHashSHA256:
        return QStringLiteral("sha256");
    case kHashSHA256Truncated:
        return QStringLiteral("sha256-truncated");
    // parse() refuses unknown types, so for a parsed directory only SHA-384 is left here.
    default:
        return QStringLiteral("sha384");
    }
}

} // namespace vantle::codesign
