#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// What the files of a folder take on an HFS+ volume written from it. The volume has no holes:
// every byte of a file's length is allocated there, in whole allocation blocks, however little a
// sparse file takes on the disk it comes from.
namespace vantle::platform::hfsplus::VolumeSpace {

// The longest file any volume can hold: a volume counts its blocks in 32 bits, and the largest
// one keeps some of them for its two headers and its allocation bitmap.
constexpr uint64_t kLongestFile = (0xFFFFFFFFull - 2 - (0xFFFFFFFFull / 8 + 1 + 4095) / 4096) * 4096;

// The bytes a fork of `length` bytes takes on the volume.
uint64_t forLength(uint64_t length);

// Throws an HFSPlusError naming `shown` and its length when a file that long cannot be held.
void checkLength(const QString& shown, uint64_t length);

// The bytes the regular files below `folder` take on the volume: each file's length rounded up
// to the allocation block, never less than it takes on the disk here. Links and folders count
// nothing; unreadable items are skipped. An HFSPlusError naming a file (by its path below
// `folder`, as the volume will show it) that no volume can hold. Stops early, with a partial sum,
// once `isCancelled` says so.
qint64 ofFiles(const QString& folder, const std::function<bool()>& isCancelled = {});

} // namespace vantle::platform::hfsplus::VolumeSpace
