// libFuzzer entry for the disk-image reader: any file must open, verify and read as a disk, or
// end in a UDIFError; never a crash, a hang or an allocation the file's size does not justify.
#include "MemoryFile.h"
#include "Platform/UDIF/UDIFError.h"
#include "Platform/UDIF/UDIFReader.h"

#include <algorithm>
#include <vector>

using namespace vantle::platform::udif;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vantle::fuzz::readAsFile(data, size, [](const QString& path) {
        try {
            UDIFReader reader(path);
            reader.verify();
            // The disk front to back in pieces, up to a megabyte: every kind of chunk gets expanded.
            std::vector<char> buffer(64 * 1024);
            const std::uint64_t end = std::min<std::uint64_t>(reader.size(), 1 << 20);
            for (std::uint64_t offset = 0; offset < end; offset += buffer.size())
                reader.read(offset, buffer.data(),
                            std::size_t(std::min<std::uint64_t>(buffer.size(), end - offset)));
        } catch (const UDIFError&) {
        }
    });
    return 0;
}
