#include "Platform/HFSPlus/FolderEntries.h"

#include "Platform/FileDescriptor.h"

#include <cerrno>
#include <dirent.h>
#include <unistd.h>

namespace vantle::platform::hfsplus {

std::optional<std::vector<QByteArray>> folderEntries(int folder) {
    FileDescriptor copy(::dup(folder));
    if (!copy.isOpen())
        return std::nullopt;
    DIR* dir = ::fdopendir(copy.get());
    if (!dir)
        return std::nullopt;
    copy.release();   // closedir closes it
    ::rewinddir(dir); // the duplicate shares its position with the original
    std::vector<QByteArray> names;
    while (true) {
        errno = 0; // readdir's end and its failure differ only in errno
        const dirent* d = ::readdir(dir);
        if (!d)
            break;
        const QByteArray name(d->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError) {
        errno = readError;
        return std::nullopt;
    }
    return names;
}

} // namespace vantle::platform::hfsplus
