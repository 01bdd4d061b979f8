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
    // How many bytes from `offset` on, up to `limit`, are known to be zeros without reading
    // them (an image's zero-fill and ignore chunks, sectors no table describes). A writer skips
    // such runs instead of producing their zeros: an image may claim terabytes of them.
    virtual uint64_t knownZeroBytes(uint64_t offset, uint64_t limit) const {
        (void)offset;
        (void)limit;
        return 0;
    }
};

} // namespace vantle::platform::udif
