#pragma once

#include <cstddef>
#include <cstdint>

namespace vantle::platform::udif {

// The expanded bytes of a disk, read at any offset: a raw disk file or a UDIF image.
class SectorSource {
public:
    virtual ~SectorSource() = default;
    virtual uint64_t size() const = 0;
    // Fills `buffer` with `length` bytes from `offset`; throws UDIFError when the bytes
    // cannot be read or lie past the end.
    virtual void read(uint64_t offset, char* buffer, size_t length) = 0;
};

} // namespace vantle::platform::udif
