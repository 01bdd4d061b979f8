#pragma once

#include "Platform/Progress.h"
#include "Platform/UDIF/ImageFormat.h"
#include "Platform/UDIF/PartitionEntry.h"
#include "Platform/UDIF/SectorSource.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace vantle::platform::udif {

struct WriteOptions {
    // hdiutil compresses at zlib level 1 unless "-imagekey zlib-level=N" says otherwise.
    static constexpr int kDefaultZlibLevel = 1;

    ImageFormat format = ImageFormat::UDZO;
    int zlibLevel = kDefaultZlibLevel;
    int threads = 0; // 0: one per core
    // An embedded code signature to carry into the image (between its property list and its
    // trailer), so that rewriting a signed image never drops the signature without a word; a
    // checker then finds it no longer matching. Empty: unsigned.
    QByteArray codeSignature;

    bool operator==(const WriteOptions&) const = default;
};

namespace UDIFWriter {

// The sectors of one chunk: 256 KiB of disk, the size hdiutil has long used and every Mac
// mounts; small enough to keep every core busy with a few chunks each in bounded memory.
inline constexpr uint64_t kChunkSectors = 0x200;

// Writes the disk read from `source` as a UDIF image at `outputPath`, one block table per
// entry of `layout` (which must cover the disk's sectors in order). Chunks are compressed on
// all cores with only a few of them in memory at once. The image appears at `outputPath`
// only when complete: a failure or cancellation leaves whatever was there before.
void write(SectorSource& source, const std::vector<PartitionEntry>& layout, const QString& outputPath,
           const WriteOptions& options, const Progress& progress = {});

// Writes a read/write image (UDRW) whose disk `writeDisk` puts straight into the image file, as
// `write` would store it from a raw disk of `diskBytes`: `writeDisk` is handed the path of the
// image being made, already that long and all zeros, and writes the disk's bytes at their own
// offsets (zeros best left as holes). The disk is never copied through a second file. The image
// appears at `outputPath` only when complete.
void writeReadWrite(uint64_t diskBytes, const std::vector<PartitionEntry>& layout, const QString& outputPath,
                    const std::function<void(const QString& diskFile)>& writeDisk);

} // namespace UDIFWriter

} // namespace vantle::platform::udif
