#include "Platform/UDIF/ImageTrailer.h"

#include "Platform/Localization.h"
#include "Platform/UDIF/BigEndian.h"
#include "Platform/UDIF/UDIFError.h"

namespace vantle::platform::udif {

namespace {
// Field offsets of the trailer.
constexpr int kVersion = 4, kHeaderSize = 8, kFlags = 12, kDataForkOffset = 24, kDataForkLength = 32,
              kResourceForkOffset = 40, kResourceForkLength = 48, kSegmentNumber = 56, kSegmentCount = 60,
              kSegmentID = 64, kDataChecksum = 80, kPropertyListOffset = 216, kPropertyListLength = 224,
              kMasterChecksum = 352, kImageVariant = 488, kSectorCount = 492;
constexpr uint32_t kCurrentVersion = 4;

// A checksum field: type, width in bits, then 128 bytes of which CRC32 uses the first four.
void writeChecksum(unsigned char* p, uint32_t type, uint32_t value) {
    BigEndian::write32(p, type);
    BigEndian::write32(p + 4, type == ImageTrailer::checksumNone ? 0 : 32);
    BigEndian::write32(p + 8, value);
}
} // namespace

QByteArray ImageTrailer::encode() const {
    QByteArray bytes(size, '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    memcpy(p, "koly", 4);
    BigEndian::write32(p + kVersion, kCurrentVersion);
    BigEndian::write32(p + kHeaderSize, size);
    BigEndian::write32(p + kFlags, flags);
    BigEndian::write64(p + kDataForkOffset, dataForkOffset);
    BigEndian::write64(p + kDataForkLength, dataForkLength);
    BigEndian::write64(p + kResourceForkOffset, resourceForkOffset);
    BigEndian::write64(p + kResourceForkLength, resourceForkLength);
    BigEndian::write32(p + kSegmentNumber, 1);
    BigEndian::write32(p + kSegmentCount, 1);
    const QByteArray id = segmentID.toRfc4122();
    memcpy(p + kSegmentID, id.constData(), 16);
    writeChecksum(p + kDataChecksum, dataChecksumType, dataChecksum);
    BigEndian::write64(p + kPropertyListOffset, propertyListOffset);
    BigEndian::write64(p + kPropertyListLength, propertyListLength);
    writeChecksum(p + kMasterChecksum, masterChecksumType, masterChecksum);
    BigEndian::write32(p + kImageVariant, imageVariant);
    BigEndian::write64(p + kSectorCount, sectorCount);
    return bytes;
}

ImageTrailer ImageTrailer::decode(const QByteArray& bytes) {
    if (bytes.size() != size || !bytes.startsWith("koly"))
        throw UDIFError(localized("The file is not a UDIF disk image (no \"koly\" trailer at its end)."));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (BigEndian::read32(p + kVersion) != kCurrentVersion || BigEndian::read32(p + kHeaderSize) != size)
        throw UDIFError(localized("The disk image's trailer has version %1, which this reader does not know.")
                            .arg(BigEndian::read32(p + kVersion)));
    if (BigEndian::read32(p + kSegmentCount) > 1)
        throw UDIFError(localized("Segmented disk images are not supported."));
    ImageTrailer trailer;
    trailer.flags = BigEndian::read32(p + kFlags);
    trailer.dataForkOffset = BigEndian::read64(p + kDataForkOffset);
    trailer.dataForkLength = BigEndian::read64(p + kDataForkLength);
    trailer.resourceForkOffset = BigEndian::read64(p + kResourceForkOffset);
    trailer.resourceForkLength = BigEndian::read64(p + kResourceForkLength);
    trailer.segmentID = QUuid::fromRfc4122(QByteArrayView(bytes.constData() + kSegmentID, 16));
    trailer.dataChecksumType = BigEndian::read32(p + kDataChecksum);
    trailer.dataChecksum = BigEndian::read32(p + kDataChecksum + 8);
    trailer.propertyListOffset = BigEndian::read64(p + kPropertyListOffset);
    trailer.propertyListLength = BigEndian::read64(p + kPropertyListLength);
    trailer.masterChecksumType = BigEndian::read32(p + kMasterChecksum);
    trailer.masterChecksum = BigEndian::read32(p + kMasterChecksum + 8);
    trailer.imageVariant = BigEndian::read32(p + kImageVariant);
    trailer.sectorCount = BigEndian::read64(p + kSectorCount);
    return trailer;
}

} // namespace vantle::platform::udif
