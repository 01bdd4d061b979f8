#include "Platform/UDIF/ImageTrailer.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/Localization.h"
#include "Platform/UDIF/UDIFError.h"

namespace vantle::platform::udif {

namespace {
// Field offsets of the trailer.
constexpr int kVersion = 4, kHeaderSize = 8, kFlags = 12, kDataForkOffset = 24, kDataForkLength = 32,
              kResourceForkOffset = 40, kResourceForkLength = 48, kSegmentNumber = 56, kSegmentCount = 60,
              kSegmentID = 64, kDataChecksum = 80, kPropertyListOffset = 216, kPropertyListLength = 224,
              kCodeSignatureOffset = 296, kCodeSignatureLength = 304, kMasterChecksum = 352,
              kImageVariant = 488, kSectorCount = 492;
constexpr uint32_t kCurrentVersion = 4;

// A checksum field: type, width in bits, then 128 bytes of which CRC32 uses the first four.
void writeChecksum(unsigned char* p, uint32_t type, uint32_t value) {
    binary::storeBE32(p, type);
    binary::storeBE32(p + 4, type == ImageTrailer::kChecksumNone ? 0 : 32);
    binary::storeBE32(p + 8, value);
}
} // namespace

QByteArray ImageTrailer::encode() const {
    QByteArray bytes(kSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    memcpy(p, "koly", 4);
    binary::storeBE32(p + kVersion, kCurrentVersion);
    binary::storeBE32(p + kHeaderSize, kSize);
    binary::storeBE32(p + kFlags, flags);
    binary::storeBE64(p + kDataForkOffset, dataForkOffset);
    binary::storeBE64(p + kDataForkLength, dataForkLength);
    binary::storeBE64(p + kResourceForkOffset, resourceForkOffset);
    binary::storeBE64(p + kResourceForkLength, resourceForkLength);
    binary::storeBE32(p + kSegmentNumber, 1);
    binary::storeBE32(p + kSegmentCount, 1);
    const QByteArray id = segmentID.toRfc4122();
    memcpy(p + kSegmentID, id.constData(), 16);
    writeChecksum(p + kDataChecksum, dataChecksumType, dataChecksum);
    binary::storeBE64(p + kPropertyListOffset, propertyListOffset);
    binary::storeBE64(p + kPropertyListLength, propertyListLength);
    binary::storeBE64(p + kCodeSignatureOffset, codeSignatureOffset);
    binary::storeBE64(p + kCodeSignatureLength, codeSignatureLength);
    writeChecksum(p + kMasterChecksum, masterChecksumType, masterChecksum);
    binary::storeBE32(p + kImageVariant, imageVariant);
    binary::storeBE64(p + kSectorCount, sectorCount);
    return bytes;
}

ImageTrailer ImageTrailer::decode(const QByteArray& bytes) {
    if (bytes.size() != kSize || !bytes.startsWith("koly"))
        throw UDIFError(localized("The file is not a UDIF disk image (no \"koly\" trailer at its end)."));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (binary::loadBE32(p + kVersion) != kCurrentVersion || binary::loadBE32(p + kHeaderSize) != kSize)
        throw UDIFError(localized("The disk image's trailer has version %1, which this reader does not know.")
                            .arg(binary::loadBE32(p + kVersion)));
    if (binary::loadBE32(p + kSegmentCount) > 1)
        throw UDIFError(localized("Segmented disk images are not supported."));
    ImageTrailer trailer;
    trailer.flags = binary::loadBE32(p + kFlags);
    trailer.dataForkOffset = binary::loadBE64(p + kDataForkOffset);
    trailer.dataForkLength = binary::loadBE64(p + kDataForkLength);
    trailer.resourceForkOffset = binary::loadBE64(p + kResourceForkOffset);
    trailer.resourceForkLength = binary::loadBE64(p + kResourceForkLength);
    trailer.segmentID = QUuid::fromRfc4122(QByteArrayView(bytes.constData() + kSegmentID, 16));
    trailer.dataChecksumType = binary::loadBE32(p + kDataChecksum);
    trailer.dataChecksum = binary::loadBE32(p + kDataChecksum + 8);
    trailer.propertyListOffset = binary::loadBE64(p + kPropertyListOffset);
    trailer.propertyListLength = binary::loadBE64(p + kPropertyListLength);
    trailer.codeSignatureOffset = binary::loadBE64(p + kCodeSignatureOffset);
    trailer.codeSignatureLength = binary::loadBE64(p + kCodeSignatureLength);
    trailer.masterChecksumType = binary::loadBE32(p + kMasterChecksum);
    trailer.masterChecksum = binary::loadBE32(p + kMasterChecksum + 8);
    trailer.imageVariant = binary::loadBE32(p + kImageVariant);
    trailer.sectorCount = binary::loadBE64(p + kSectorCount);
    return trailer;
}

} // namespace vantle::platform::udif
