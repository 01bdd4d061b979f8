#include "Platform/FolderListing.h"

#include "Platform/FileDescriptor.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace vantle::platform::FolderListing {

std::optional<std::vector<QByteArray>> names(int folder) {
    FileDescriptor copy(::dup(folder));
    if (!copy.isOpen())
        return std::nullopt;
    DIR* dir = ::fdopendir(copy.get());
    if (!dir)
        return std::nullopt;
    copy.release();   // closedir closes it
    ::rewinddir(dir); // the duplicate shares its position with the original
    std::vector<QByteArray> found;
    while (true) {
        errno = 0; // readdir's end and its failure differ only in errno
        const dirent* d = ::readdir(dir);
        if (!d)
            break;
        const QByteArray name(d->d_name);
        if (name != "." && name != "..")
            found.push_back(name);
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError) {
        errno = readError;
        return std::nullopt;
    }
    return found;
}

std::optional<std::vector<QByteArray>> names(const QByteArray& path) {
    FileDescriptor folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen())
        return std::nullopt;
    std::optional<std::vector<QByteArray>> found = names(folder.get());
    const int readError = errno; // closing the folder must not overwrite the reason
    folder.close();
    errno = readError;
    return found;
}

} // namespace vantle::platform::FolderListing
