#include "Platform/UDIF/RawFile.h"

#include "Platform/Localization.h"
#include "Platform/UDIF/UDIFError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform::udif {

namespace {
QString systemError() {
    return QString::fromLocal8Bit(strerror(errno));
}
} // namespace

RawFile::RawFile(const QString& path, Mode mode) : m_path(path) {
    const int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    m_fd.reset(::open(QFile::encodeName(path).constData(), flags));
    if (!m_fd.isOpen())
        throw UDIFError(localized("Cannot open \"%1\": %2").arg(path, systemError()));
    struct stat info {};
    if (fstat(m_fd.get(), &info) == 0 && S_ISDIR(info.st_mode))
        throw UDIFError(localized("\"%1\" is a folder, not a disk image.").arg(path));
}

uint64_t RawFile::size() const {
    struct stat info {};
    if (fstat(m_fd.get(), &info) != 0)
        throw UDIFError(localized("Cannot read \"%1\": %2").arg(m_path, systemError()));
    return uint64_t(info.st_size);
}

void RawFile::read(uint64_t offset, char* buffer, size_t length) {
    while (length > 0) {
        const ssize_t got = ::pread(m_fd.get(), buffer, length, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw UDIFError(localized("Cannot read \"%1\": %2").arg(m_path, systemError()));
        if (got == 0)
            throw UDIFError(localized("\"%1\" ends before offset %2.").arg(m_path).arg(offset));
        buffer += got;
        offset += uint64_t(got);
        length -= size_t(got);
    }
}

void RawFile::write(uint64_t offset, const char* buffer, size_t length) {
    while (length > 0) {
        const ssize_t put = ::pwrite(m_fd.get(), buffer, length, off_t(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put == 0)
            errno = ENOSPC; // a write that takes nothing is a full disk
        if (put <= 0)
            throw UDIFError(localized("Cannot write \"%1\": %2").arg(m_path, systemError()));
        buffer += put;
        offset += uint64_t(put);
        length -= size_t(put);
    }
}

void RawFile::resize(uint64_t size) {
    if (::ftruncate(m_fd.get(), off_t(size)) != 0)
        throw UDIFError(localized("Cannot write \"%1\": %2").arg(m_path, systemError()));
}

void RawFile::flush() {
    if (::fsync(m_fd.get()) != 0)
        throw UDIFError(localized("Cannot write \"%1\": %2").arg(m_path, systemError()));
}

void RawFile::startWriteBack() {
    ::sync_file_range(m_fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

} // namespace vantle::platform::udif
