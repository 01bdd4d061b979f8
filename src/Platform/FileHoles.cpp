#include "Platform/FileHoles.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::FileHoles {

size_t holeAt(int fd, off_t position, size_t limit) {
    const off_t data = ::lseek(fd, position, SEEK_DATA);
    if (data >= 0)
        return size_t(std::min<off_t>(data - position, off_t(limit)));
    if (errno != ENXIO)
        return 0;
    // No data from here on: a hole to the end, unless this already is the end.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || position >= status.st_size)
        return 0;
    return size_t(std::min<off_t>(status.st_size - position, off_t(limit)));
}

size_t dataAt(int fd, off_t position, size_t limit) {
    const off_t hole = ::lseek(fd, position, SEEK_HOLE);
    if (hole <= position)
        return limit;
    return size_t(std::min<off_t>(hole - position, off_t(limit)));
}

} // namespace vantle::platform::FileHoles
