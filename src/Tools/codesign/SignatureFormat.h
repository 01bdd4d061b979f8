#pragma once

#include <cstdint>

// The public layout of Apple's embedded code signatures: a superblob of typed blobs (all fields
// big-endian), found in a Mach-O through LC_CODE_SIGNATURE and in a disk image through its UDIF
// trailer.
namespace vantle::codesign::SignatureFormat {

inline constexpr uint32_t kSuperBlobMagic = 0xfade0cc0;
inline constexpr uint32_t kCodeDirectoryMagic = 0xfade0c02;
inline constexpr uint32_t kRequirementsMagic = 0xfade0c01;
inline constexpr uint32_t kBlobWrapperMagic = 0xfade0b01; // holds the CMS signature

// Slots of the superblob's index.
inline constexpr uint32_t kCodeDirectorySlot = 0;
inline constexpr uint32_t kRequirementsSlot = 2;
inline constexpr uint32_t kEntitlementsSlot = 5;
inline constexpr uint32_t kDEREntitlementsSlot = 7;
inline constexpr uint32_t kAlternateCodeDirectoriesFirst = 0x1000;
inline constexpr uint32_t kAlternateCodeDirectoriesEnd = 0x1005;
inline constexpr uint32_t kSignatureSlot = 0x10000;
inline constexpr uint32_t kTicketSlot = 0x10002; // a stapled notarization ticket; not hashed

// Special slots of a CodeDirectory: hashes stored before the code hashes, slot n at
// hashOffset - n × hashSize.
inline constexpr int kInfoPlistSpecialSlot = 1;
inline constexpr int kRequirementsSpecialSlot = 2;
inline constexpr int kResourceDirectorySpecialSlot = 3;
inline constexpr int kEntitlementsSpecialSlot = 5;
inline constexpr int kRepresentationSpecialSlot = 6; // a disk image's trailer
inline constexpr int kDEREntitlementsSpecialSlot = 7;

// Hash types of a CodeDirectory.
inline constexpr uint8_t kHashSHA1 = 1;
inline constexpr uint8_t kHashSHA256 = 2;
inline constexpr uint8_t kHashSHA256Truncated = 3;
inline constexpr uint8_t kHashSHA384 = 4;

// CodeDirectory flags.
inline constexpr uint32_t kFlagAdHoc = 0x2;
inline constexpr uint32_t kFlagRuntime = 0x10000;

// Versions of the CodeDirectory that added the fields this reader uses.
inline constexpr uint32_t kVersionWithScatter = 0x20100;
inline constexpr uint32_t kVersionWithTeam = 0x20200;
inline constexpr uint32_t kVersionWithCodeLimit64 = 0x20300;
inline constexpr uint32_t kVersionWithExecutableSegment = 0x20400;
inline constexpr uint32_t kVersionWithRuntime = 0x20500;

} // namespace vantle::codesign::SignatureFormat
