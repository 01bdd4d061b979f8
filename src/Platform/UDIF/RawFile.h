#pragma once

#include "Platform/UDIF/SectorSource.h"

#include <QString>

namespace vantle::platform::udif {

// A file opened for positioned reads (and writes when asked); closed when the object goes.
class RawFile : public SectorSource {
public:
    enum class Mode { Read, ReadWrite };
    RawFile(const QString& path, Mode mode = Mode::Read);
    ~RawFile() override;
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    uint64_t size() const override;
    void read(uint64_t offset, char* buffer, size_t length) override;
    void write(uint64_t offset, const char* buffer, size_t length);
    void resize(uint64_t size);
    void flush();
    const QString& path() const { return m_path; }
    int descriptor() const { return m_fd; }

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace vantle::platform::udif
