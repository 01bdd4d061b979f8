#include "Tools/codesign/DiskImageCodeDirectory.h"

#include "Platform/Binary/ByteOrder.h"
#include "Tools/codesign/SignatureFormat.h"

#include <QCryptographicHash>

namespace vantle::codesign {

using namespace SignatureFormat;

namespace {
// The header of a version-0x20200 CodeDirectory ends with the team's offset; version 0x20300
// adds a spare field and the 64-bit code limit an image of 4 GiB or more needs.
constexpr uint32_t kHeaderSizeWithTeam = 52;
constexpr uint32_t kHeaderSizeWithCodeLimit64 = 64;
constexpr uint8_t kSHA256Size = 32;
constexpr uint32_t kSpecialSlots = kRepresentationSpecialSlot;
constexpr qsizetype kTrailerSignatureLength = 304;

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
} // namespace

QByteArray DiskImageCodeDirectory::emptyRequirements() {
    QByteArray blob;
    binary::appendBE32(blob, kRequirementsMagic);
    binary::appendBE32(blob, 12);
    binary::appendBE32(blob, 0); // no requirement
    return blob;
}

QByteArray DiskImageCodeDirectory::encode() const {
    const QByteArray identifierBytes = identifier.toUtf8() + '\0';
    const QByteArray teamBytes = team ? team->toUtf8() + '\0' : QByteArray();
    const bool largeImage = codeLimit > UINT32_MAX;
    const uint32_t identOffset = largeImage ? kHeaderSizeWithCodeLimit64 : kHeaderSizeWithTeam;
    const uint32_t teamOffset = team ? identOffset + uint32_t(identifierBytes.size()) : 0;
    const uint32_t hashOffset =
        identOffset + uint32_t(identifierBytes.size() + teamBytes.size()) + kSpecialSlots * kSHA256Size;

    // The trailer as hashed: its signature length is left out, since stapling changes it.
    QByteArray hashedTrailer = trailer;
    hashedTrailer.replace(kTrailerSignatureLength, 8, QByteArray(8, '\0'));
    // Special slots from the highest down to 1, then the one code slot.
    QByteArray hashes;
    for (int slot = int(kSpecialSlots); slot >= 1; --slot) {
        if (slot == kRepresentationSpecialSlot)
            hashes += sha256(hashedTrailer);
        else if (slot == kRequirementsSpecialSlot)
            hashes += sha256(requirements);
        else
            hashes += QByteArray(kSHA256Size, '\0');
    }
    hashes += codeHash;

    QByteArray blob;
    binary::appendBE32(blob, kCodeDirectoryMagic);
    binary::appendBE32(blob, 0); // the length, below
    binary::appendBE32(blob, largeImage ? kVersionWithCodeLimit64 : kVersionWithTeam);
    binary::appendBE32(blob, 0); // flags: none
    binary::appendBE32(blob, hashOffset);
    binary::appendBE32(blob, identOffset);
    binary::appendBE32(blob, kSpecialSlots);
    binary::appendBE32(blob, 1); // code slots
    binary::appendBE32(blob, largeImage ? UINT32_MAX : uint32_t(codeLimit));
    blob += char(kSHA256Size);
    blob += char(kHashSHA256);
    blob += char(0);             // platform
    blob += char(0);             // page size: the whole code is one page
    binary::appendBE32(blob, 0); // spare
    binary::appendBE32(blob, 0); // scatter: none
    binary::appendBE32(blob, teamOffset);
    if (largeImage) {
        binary::appendBE32(blob, 0); // spare
        binary::appendBE64(blob, codeLimit);
    }
    blob += identifierBytes;
    blob += teamBytes;
    blob += hashes;
    binary::storeBE32(blob.data() + 4, uint32_t(blob.size()));
    return blob;
}

} // namespace vantle::codesign
