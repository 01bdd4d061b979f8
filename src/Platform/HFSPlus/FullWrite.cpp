#include "Platform/HFSPlus/FullWrite.h"

#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/Localization.h"

#include <cerrno>
#include <unistd.h>

namespace vantle::platform::hfsplus {

void writeFully(int fd, const char* data, size_t size, uint64_t position, const QString& shownName) {
    while (size) {
        const ssize_t written = ::pwrite(fd, data, size, off_t(position));
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            throw HFSPlusError::system(localized("Could not write"), shownName);
        data += written;
        size -= size_t(written);
        position += uint64_t(written);
    }
}

} // namespace vantle::platform::hfsplus
