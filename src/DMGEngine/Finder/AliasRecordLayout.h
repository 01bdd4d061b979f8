#pragma once

#include <cstdint>

// Where a classic version-2 alias record keeps its fields, for the writer (AliasRecord) and the
// reader (AliasTarget) alike. All numbers are big-endian.
namespace vantle::finder::AliasRecordLayout {

// The fixed part: offsets of the fields a reader checks, and the sizes of its two Pascal
// strings (a length byte, then Mac OS Roman bytes, then zeros).
inline constexpr std::uint16_t kVersion = 2;
inline constexpr int kRecordSizeOffset = 4;
inline constexpr int kVersionOffset = 6;
inline constexpr int kVolumeNameOffset = 10;
inline constexpr int kVolumeNameFieldSize = 28;
inline constexpr int kFileNameFieldSize = 64;
inline constexpr int kFixedPartSize = 150;

// The tagged fields follow the fixed part, each a 16-bit tag, a 16-bit length and the data,
// padded to an even length, up to kEndTag.
namespace Tag {
inline constexpr std::uint16_t kParentName = 0;
inline constexpr std::uint16_t kParentNumber = 1;
inline constexpr std::uint16_t kMacPath = 2; // "Volume:folder:file", Mac OS Roman
inline constexpr std::uint16_t kUnicodeFileName = 14;
inline constexpr std::uint16_t kUnicodeVolumeName = 15;
inline constexpr std::uint16_t kVolumeDate = 16; // 1/65536 seconds since 1904
inline constexpr std::uint16_t kFileDate = 17;
inline constexpr std::uint16_t kPathInVolume = 18; // POSIX, UTF-8
inline constexpr std::uint16_t kMountPoint = 19;   // "/Volumes/<name>", UTF-8
inline constexpr std::uint16_t kEnd = 0xFFFF;
} // namespace Tag

} // namespace vantle::finder::AliasRecordLayout
