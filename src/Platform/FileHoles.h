#pragma once

#include <cstddef>
#include <sys/types.h>

// Where a file's holes are (the ranges a sparse file never wrote, which read as zeros and take no
// room on the disk), so copies can leave them holes instead of writing out their size in zeros.
namespace vantle::platform::FileHoles {

// The length of the hole at `position`, at most `limit`: 0 at data, at the file's end, and where
// the file system cannot tell.
size_t holeAt(int fd, off_t position, size_t limit);

// The length of the data at `position`, at most `limit`: `limit` where the file system cannot tell.
size_t dataAt(int fd, off_t position, size_t limit);

} // namespace vantle::platform::FileHoles
