#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace vantle::fuzz {

// The fuzzer's bytes as a file for readers that open a path: an anonymous memory file, named
// through /proc so no temporary file is left behind when a run is stopped.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : m_descriptor(::memfd_create("fuzz-input", 0)) {
        if (m_descriptor >= 0 && ::write(m_descriptor, data, size) != ssize_t(size)) {
            ::close(m_descriptor);
            m_descriptor = -1;
        }
    }
    ~MemoryFile() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_descriptor); }

private:
    int m_descriptor;
};

} // namespace vantle::fuzz
