#include "Tools/hdiutil/HFSPlusVolumeBackend.h"

#include "Platform/FileDescriptor.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusError.h"
#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/HFSPlus/VolumeWriter.h"
#include "Platform/Localization.h"
#include "Platform/OwnedWorkFile.h"
#include "Platform/UDIF/RawFile.h"
#include "Platform/UDIF/UDIFError.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle::hdiutil {

using namespace platform;

namespace {

// Runs one piece of volume work, giving its failures the forms the commands report.
template <typename Work> void translated(Work&& work) {
    try {
        work();
    } catch (const hfsplus::HFSPlusError& error) {
        throw CommandError(error.message());
    }
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Copies [from, to) of `source` to the same offsets of `target`; runs of zeros stay holes.
void copyRange(udif::RawFile& source, udif::RawFile& target, uint64_t from, uint64_t to) {
    constexpr size_t kChunk = size_t(1) << 20;
    std::vector<char> buffer(kChunk);
    for (uint64_t at = from; at < to;) {
        const size_t length = size_t(std::min<uint64_t>(kChunk, to - at));
        source.read(at, buffer.data(), length);
        if (std::any_of(buffer.begin(), buffer.begin() + ptrdiff_t(length), [](char c) { return c != 0; }))
            target.write(at, buffer.data(), length);
        at += length;
    }
}

hfsplus::ExtractedAccess extractedAccess(AttachedAccess access) {
    return access == AttachedAccess::readOnly ? hfsplus::ExtractedAccess::readOnly
                                              : hfsplus::ExtractedAccess::writable;
}

void syncFolder(const QString& folder) {
    const FileDescriptor fd(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isOpen())
        ::fsync(fd.get());
}

} // namespace

void HFSPlusVolumeBackend::create(const QString& folder, const QString& volumeName,
                                  const VolumeRegion& region, const Progress& progress) {
    hfsplus::VolumeOptions options;
    options.name = volumeName;
    options.size = region.length;
    options.created = QDateTime::currentDateTimeUtc();
    options.startWriteBackEarly = region.flushedAfter;
    translated([&] { hfsplus::VolumeWriter::write(folder, region.file, region.offset, options, progress); });
}

void HFSPlusVolumeBackend::extract(const VolumeRegion& region, const QString& folder, AttachedAccess access,
                                   const Progress& progress) {
    translated([&] {
        const hfsplus::VolumeReader reader(region.file, region.offset);
        // A volume header claiming more than its partition would read the disk beyond it.
        if (reader.volume().size > region.length)
            throw CommandError(
                localized("The volume in \"%1\" claims to be larger than its partition.").arg(region.file));
        reader.extract(folder, progress, extractedAccess(access));
    });
}

void HFSPlusVolumeBackend::extract(platform::udif::UDIFReader& image, uint64_t offset, uint64_t length,
                                   const QString& folder, AttachedAccess access, const Progress& progress) {
    translated([&] {
        const hfsplus::VolumeReader reader(
            image.file().path(), image.size(),
            [&](uint64_t position, char* buffer, size_t size) { image.read(position, buffer, size); },
            offset);
        if (reader.volume().size > length)
            throw CommandError(localized("The volume in \"%1\" claims to be larger than its partition.")
                                   .arg(image.file().path()));
        reader.extract(folder, progress, extractedAccess(access));
    });
}

void HFSPlusVolumeBackend::update(const QString& folder, const VolumeRegion& region,
                                  const Progress& progress) {
    translated([&] {
        const auto manifest = hfsplus::ExtractedVolume::load(folder);
        if (!manifest)
            throw CommandError(localized("\"%1\" holds no attached volume to write back.").arg(folder));
        // The volume is rewritten at its recorded size; larger, it would overwrite the disk's
        // backup partition table and the image's own tables behind it.
        if (manifest->volume.size == 0 || manifest->volume.size > region.length)
            throw CommandError(
                localized("The volume recorded in \"%1\" does not fit its partition in \"%2\".")
                    .arg(folder, region.file));
    });

    const QFileInfo image(region.file);
    if (::access(QFile::encodeName(region.file).constData(), W_OK) != 0)
        throw CommandError(localized("Cannot write \"%1\": %2").arg(region.file, systemError()));
    struct stat imageStatus {};
    if (::stat(QFile::encodeName(region.file).constData(), &imageStatus) != 0)
        throw CommandError(localized("Cannot read \"%1\": %2").arg(region.file, systemError()));
    // Most write-backs change a few small files of a large volume: those go into its free blocks
    // and the rest stays where it lies. When that cannot be, the whole volume is rewritten.
    bool writtenInPlace = false;
    translated([&] {
        writtenInPlace =
            hfsplus::VolumeWriter::writeBackInPlace(folder, region.file, region.offset, progress);
    });
    if (writtenInPlace) {
        progress.report(1);
        return;
    }
    QTemporaryFile sibling(OwnedWorkFile::besideTemplate(image.absoluteFilePath(), QStringLiteral("detach")));
    if (!sibling.open())
        throw CommandError(
            localized("Cannot create a work file beside \"%1\": %2").arg(region.file, sibling.errorString()));
    sibling.close();
    {
        udif::RawFile source(region.file);
        udif::RawFile target(sibling.fileName(), udif::RawFile::Mode::ReadWrite);
        const uint64_t size = source.size();
        if (region.offset + region.length > size)
            throw CommandError(
                localized("\"%1\" is shorter than the volume it should hold.").arg(region.file));
        target.resize(size);
        // What lies around the volume (partition map, the image's tables) is kept byte for byte.
        copyRange(source, target, 0, region.offset);
        copyRange(source, target, region.offset + region.length, size);
    }
    translated([&] {
        hfsplus::VolumeWriter::writeBack(folder, sibling.fileName(), region.offset, progress.part(0, 0.95));
    });
    {
        udif::RawFile target(sibling.fileName(), udif::RawFile::Mode::ReadWrite);
        if (::fchmod(target.descriptor(), imageStatus.st_mode & 07777) != 0)
            throw CommandError(localized("Cannot write \"%1\": %2").arg(sibling.fileName(), systemError()));
        target.flush();
    }
    if (progress.shouldStop())
        throw CancellationError();
    if (::rename(QFile::encodeName(sibling.fileName()).constData(),
                 QFile::encodeName(region.file).constData()) != 0)
        throw CommandError(localized("Cannot replace \"%1\": %2").arg(region.file, systemError()));
    sibling.setAutoRemove(false);
    syncFolder(image.absolutePath());
    progress.report(1);
}

} // namespace vantle::hdiutil
