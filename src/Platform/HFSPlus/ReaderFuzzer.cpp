// libFuzzer entry for the volume reader: any bytes must end in a volume or an HFSPlusError,
// never a crash, a hang or a write outside the destination.
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/VolumeReader.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <sys/mman.h>
#include <unistd.h>

using namespace vantle::platform::hfsplus;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = ::memfd_create("volume", 0);
    if (fd < 0)
        return 0;
    if (::write(fd, data, size) != ssize_t(size)) {
        ::close(fd);
        return 0;
    }
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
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
    ::close(fd);
    return 0;
}
