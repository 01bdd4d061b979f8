#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace vantle::fuzz {

// Hands the fuzzer's bytes as a file to a reader that opens a path: an anonymous memory file,
// named through /proc, so no temporary file is left behind when a run is stopped.
template <typename ReadPath> void readAsFile(const std::uint8_t* data, std::size_t size, ReadPath readPath) {
    const int descriptor = ::memfd_create("fuzz-input", 0);
    if (descriptor < 0)
        return;
    if (::write(descriptor, data, size) == ssize_t(size))
        readPath(QStringLiteral("/proc/self/fd/%1").arg(descriptor));
    ::close(descriptor);
}

} // namespace vantle::fuzz
