#include "Platform/SettingsFile.h"

#include "Platform/DamagedFileAside.h"
#include "Platform/FileDescriptor.h"
#include "Platform/Localization.h"
#include "Platform/OwnedWorkFile.h"
#include "Platform/SettingsFileLines.h"
#include "Platform/SyncedWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform {

namespace {

struct DamagedFile {
    // Its bytes; none when it could not be read.
    std::optional<QByteArray> contents;
    SettingsFileLines lines;
};

// The file at `path` when it is there and is not whole: damaged, cut short, or not readable at
// all (then no line of it can be read).
std::optional<DamagedFile> damagedFileAt(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DamagedFile{std::nullopt, {false, {}}};
    QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return DamagedFile{std::nullopt, {false, {}}};
    SettingsFileLines lines = SettingsFileLines::of(contents);
    if (lines.whole)
        return std::nullopt;
    return DamagedFile{std::move(contents), std::move(lines)};
}

// Puts a file of the readable lines at the name of the damaged file: written and synced beside
// it, the damaged file kept, then the name taken. Answers where the damaged file is kept, or
// the errno of the step that failed, which leaves the damaged file at its name as it was and
// nothing else behind.
std::pair<QString, int> replaceDamagedFile(const QString& path, const DamagedFile& damaged) {
    const QFileInfo info(path);
    // What a replacement that was stopped left beside the file.
    OwnedWorkFile::removeAbandoned(info.absolutePath());
    QByteArray repaired = QFile::encodeName(OwnedWorkFile::besideTemplate(path, QStringLiteral("repaired")));
    FileDescriptor fd(::mkostemp(repaired.data(), O_CLOEXEC));
    if (!fd.isOpen())
        return {{}, errno};
    // mkostemp gives 0600: the new file keeps the damaged one's permissions.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        ::fchmod(fd.get(), status.st_mode & 0666);
    if (const int error = SyncedWrite::writeSyncAndClose(fd.release(), damaged.lines.readable); error != 0) {
        ::unlink(repaired.constData());
        return {{}, error};
    }
    const DamagedFileCopy kept = keepDamagedFileCopy(path, damaged.contents);
    if (kept.path.isEmpty()) {
        ::unlink(repaired.constData());
        return {{}, kept.error};
    }
    if (::rename(repaired.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(repaired.constData());
        // The damaged file is still at its name: a second copy of it would only be in the way.
        if (kept.madeNow)
            ::unlink(QFile::encodeName(kept.path).constData());
        return {{}, error};
    }
    SyncedWrite::syncFolder(info.absolutePath());
    return {kept.path, 0};
}

} // namespace

SettingsFile::SettingsFile(const QString& path) : m_path(path) {
    if (repair())
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
}

SettingsFile::~SettingsFile() = default;

bool SettingsFile::repair() {
    const std::optional<DamagedFile> damaged = damagedFileAt(m_path);
    if (!damaged) {
        m_repairError = 0;
        m_refusedByTheFile = false;
        m_readable.reset();
        return true;
    }
    const auto [keptAt, error] = replaceDamagedFile(m_path, *damaged);
    m_repairError = error;
    m_refusedByTheFile =
        error != 0 && ::faccessat(AT_FDCWD, QFile::encodeName(m_path).constData(), W_OK, AT_EACCESS) != 0 &&
        errno == error;
    if (error == 0) {
        m_setAsidePath = keptAt;
        m_readable.reset();
        return true;
    }
    // What can be read of it stays in force meanwhile, read by QSettings itself (its own escapes,
    // lists and typed values) from those lines alone. They are held in memory, not in the
    // temporary folder: the disk that just refused may be full, and that folder is often on it.
    FileDescriptor readable(::memfd_create("settings", MFD_CLOEXEC));
    if (readable.isOpen() && SyncedWrite::writeAll(readable.get(), damaged->lines.readable) != 0)
        static_cast<void>(::ftruncate(readable.get(), 0)); // never a line cut short
    m_settings = std::make_unique<QSettings>(QStringLiteral("/proc/self/fd/%1").arg(readable.get()),
                                             QSettings::IniFormat);
    m_readable = std::move(readable);
    return false;
}

bool SettingsFile::mayWrite() {
    if (!m_readable)
        return true;
    if (!repair())
        return false;
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    return true;
}

bool SettingsFile::reopen() {
    if (m_readable) {
        if (damagedFileAt(m_path))
            return false;
        m_readable.reset();
        m_repairError = 0;
        m_refusedByTheFile = false;
    }
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    return true;
}

QString SettingsFile::repairFailure() const {
    if (m_repairError == 0)
        return {};
    QString advice = settingsWriteAdvice(m_repairError, m_refusedByTheFile);
    if (!advice.isEmpty())
        advice = QLatin1Char(' ') + advice + QLatin1Char('.');
    return localized("Vantle could not set it aside (%1), so it is left as it is: what could be read of it "
                     "is in force, and no change is saved into it until it can be set aside.%2")
        .arg(QString::fromLocal8Bit(std::strerror(m_repairError)), advice);
}

QString settingsWriteAdvice(int cause, bool fileItself) {
    if (cause == ENOSPC || cause == EDQUOT || cause == EFBIG)
        return localized("Make room on the disk");
    if (fileItself && cause == EPERM)
        return localized("Check that the file is not locked against changes");
    if (fileItself && (cause == EACCES || cause == EROFS))
        return localized("Check that the file can be written to");
    if (cause == EACCES || cause == EPERM || cause == EROFS)
        return localized("Check that its folder can be written to");
    return {};
}

} // namespace vantle::platform
