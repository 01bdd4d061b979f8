#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace vantle::platform::hfsplus {

// Writes all `size` bytes at `position` of the open file `fd`. A write that stops short (a disk
// filling up takes what fits) is followed by one for the rest, whose failure gives the real
// reason; a write that takes nothing counts as a full disk. Throws HFSPlusError naming `shownName`.
void writeFully(int fd, const char* data, size_t size, uint64_t position, const QString& shownName);

} // namespace vantle::platform::hfsplus
