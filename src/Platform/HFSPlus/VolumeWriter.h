#pragma once

#include "Platform/Progress.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace vantle::platform::hfsplus {

// The volume to make: what a Mac shows for it.
struct VolumeOptions {
    QString name;
    uint64_t size = 0;          // bytes; whole 4 KiB allocation blocks are used
    QDateTime created;          // invalid: now
    bool caseSensitive = false; // HFSX instead of HFS+
    // The caller forces the image to the disk afterwards: pages are handed to the disk while the
    // volume is written, so that wait overlaps the writing instead of following it.
    bool startWriteBackEarly = false;
};

// Writes an HFS+ volume, formatted as a Mac formats "Mac OS Extended", into an existing or new
// raw file at a byte offset (the caller wraps it in a partition map and a disk-image container).
// Only the bytes [offset, offset + size) are written; the file grows when it is shorter.
// Everything that can fail on the source (unreadable items, names a Mac cannot hold, a tree
// larger than the volume) fails before the file is touched; a failure or cancellation while
// writing leaves that range incomplete, so callers write into a file they replace afterwards.
namespace VolumeWriter {

// A volume whose root holds the contents of `sourceFolder`: folders, files with their resource
// forks, symbolic links, owners, modes, dates, Finder info and extended attributes (Mac names
// mapped by ExtendedAttributes), including those of the source folder itself for the root.
void write(const QString& sourceFolder, const QString& imageFile, uint64_t offset,
           const VolumeOptions& options, const Progress& task = {});

// Writes a folder that VolumeReader::extract filled back as its volume: the volume's name, size,
// creation date and the catalog ids of the items that were there are kept; new items get new ids.
void writeBack(const QString& extractedFolder, const QString& imageFile, uint64_t offset,
               const Progress& task = {});

// The same volume written into the image it was extracted from, in place: files whose Linux file
// is as the extraction left it keep their bytes where they lie, and only the rest, new trees and
// bitmap are written, into blocks the volume leaves free, before the header switches to them,
// each on the disk when its write returns. A kill or power loss at any moment leaves the old
// volume or the new one (the bytes it keeps are as safe as before); a failure or cancellation
// before the switch leaves the image as it was. False, with nothing written, when
// the image no longer holds the extracted volume as it was, its record predates in-place
// write-backs, or what changed does not fit above the blocks in use: writeBack then rewrites it.
bool writeBackInPlace(const QString& extractedFolder, const QString& imageFile, uint64_t offset,
                      const Progress& task = {});

} // namespace VolumeWriter
} // namespace vantle::platform::hfsplus
