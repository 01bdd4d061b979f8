#pragma once

#include "Platform/FileDescriptor.h"
#include "Platform/UDIF/SectorSource.h"

#include <QString>

namespace vantle::platform::udif {

// A file opened for positioned reads (and writes when asked); closed when the object goes.
class RawFile : public SectorSource {
public:
    enum class Mode { Read, ReadWrite };
    RawFile(const QString& path, Mode mode = Mode::Read);

    uint64_t size() const override;
    void read(uint64_t offset, char* buffer, size_t length) override;
    void write(uint64_t offset, const char* buffer, size_t length);
    void resize(uint64_t size);
    void flush();
    // Starts writing the pages written so far to the disk and returns at once, so that a later
    // flush() waits only for what followed. A failure shows at flush().
    void startWriteBack();
    const QString& path() const { return m_path; }
    int descriptor() const { return m_fd.get(); }

private:
    QString m_path;
    FileDescriptor m_fd;
};

} // namespace vantle::platform::udif
