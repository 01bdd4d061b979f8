#pragma once

#include <unistd.h>
#include <utility>

namespace vantle::platform::hfsplus {

// An open file descriptor that closes itself.
class FileDescriptor {
public:
    int fd = -1;
    FileDescriptor() = default;
    explicit FileDescriptor(int f) : fd(f) {}
    FileDescriptor(FileDescriptor&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& o) noexcept {
        if (this != &o) {
            if (fd >= 0)
                ::close(fd);
            fd = std::exchange(o.fd, -1);
        }
        return *this;
    }
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace vantle::platform::hfsplus
