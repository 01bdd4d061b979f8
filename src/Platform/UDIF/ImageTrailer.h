#pragma once

#include <QByteArray>
#include <QUuid>
#include <cstdint>

namespace vantle::platform::udif {

// The 512-byte "koly" trailer at the very end of a UDIF image: where the data fork and the
// XML property list lie, the code signature when there is one, and the checksums of the data
// fork and of all block tables.
struct ImageTrailer {
    static constexpr int kSize = 512;
    static constexpr uint32_t kChecksumNone = 0;
    static constexpr uint32_t kChecksumCRC32 = 2;

    uint32_t flags = 1; // flattened: data fork, property list and trailer in one file
    uint64_t dataForkOffset = 0;
    uint64_t dataForkLength = 0;
    uint64_t resourceForkOffset = 0;
    uint64_t resourceForkLength = 0;
    QUuid segmentID;
    uint32_t dataChecksumType = kChecksumNone;
    uint32_t dataChecksum = 0;
    uint64_t propertyListOffset = 0;
    uint64_t propertyListLength = 0;
    // Where the embedded code signature (a superblob) lies, between the property list and
    // this trailer; both 0 in an unsigned image.
    uint64_t codeSignatureOffset = 0;
    uint64_t codeSignatureLength = 0;
    uint32_t masterChecksumType = kChecksumNone;
    uint32_t masterChecksum = 0;
    uint32_t imageVariant = 1;
    uint64_t sectorCount = 0;

    bool operator==(const ImageTrailer&) const = default;

    QByteArray encode() const;
    // Throws UDIFError when the bytes are no trailer of a version this reader knows.
    static ImageTrailer decode(const QByteArray& bytes);
};

} // namespace vantle::platform::udif
