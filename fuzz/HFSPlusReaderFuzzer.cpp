// libFuzzer entry for the volume reader: any bytes must end in a volume or an HFSPlusError,
// never a crash, a hang or a write outside the destination.
#include "MemoryFile.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/VolumeReader.h"

#include <QTemporaryDir>

using namespace vantle::platform::hfsplus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vantle::fuzz::readAsFile(data, size, [](const QString& path) {
        try {
            VolumeReader reader(path, 0);
            for (const VolumeItem& item : reader.items()) {
                reader.read(item, false, 1 << 20);
                reader.read(item, true, 1 << 20);
                reader.attributes(item);
            }
            if (reader.items().size() < 64) {
                QTemporaryDir destination;
                reader.extract(destination.path());
            }
        } catch (const HFSPlusError&) {
        }
    });
    return 0;
}
