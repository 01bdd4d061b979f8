/*
 * Builds the bytes of an alias record in two stages. make() normalizes the file's path, asks the
 * FactsSource about the file, its folder and the volume, shifts Unix times to the 1904 epoch and
 * fills a Fields value. encode() then writes the fixed part, the tagged fields and the end marker,
 * and goes back to store the total size. Text that overflows a 16-bit length throws, whereas dates
 * are clamped and the fixed part's names are cut.
 */
#include "DMGEngine/Finder/AliasRecord.h"

#include "DMGEngine/Finder/AliasRecordLayout.h"
#include "DMGEngine/Finder/MacRoman.h"
#include "Platform/Binary/ByteOrder.h"
#include "Platform/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

namespace vantle::finder::AliasRecord {

namespace {

constexpr qsizetype kMaximum16 = 0xFFFF;

// A Pascal string in a fixed field: one length byte, the Mac OS Roman bytes cut to fit, zeros.
QByteArray pascal(const QString& text, qsizetype fieldSize) {
    // One byte of the field goes to the length, so a 30-byte volume name in the 28-byte field
    // keeps 27 bytes and gets no padding, while "Disk" becomes 4, its four bytes and 23 zeros.
    const QByteArray bytes = MacRoman::lossy(text).left(fieldSize - 1);
    QByteArray out(1, char(bytes.size()));
    out.append(bytes);
    out.append(fieldSize - out.size(), '\0');
    return out;
}

// A count of UTF-16 units and the units, in canonical decomposition as HFS+ stores names.
QByteArray unicodeName(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    // Tested after decomposition, which can lengthen the text. This guards the 16-bit count; tag()
    // in encode() sets a lower limit on the bytes, since 32766 units and the count take 65534
    // bytes and one more unit would make 65536.
    if (decomposed.size() > kMaximum16)
        throw AliasError::tooLong();
    QByteArray out;
    binary::appendBE16(out, std::uint16_t(decomposed.size()));
    for (const QChar unit : decomposed)
        binary::appendBE16(out, unit.unicode());
    return out;
}

// The 4-byte dates count whole seconds and cannot go below 1904 or past 2040.
std::uint32_t date32(double seconds) {
    // Negated so that NaN becomes 0 too. Converting NaN or an out-of-range double to an integer is
    // undefined, so the upper bound is also applied before the cast.
    if (!(seconds > 0))
        return 0;
    return std::uint32_t(std::min(std::trunc(seconds), 4294967295.0));
}

// The 8-byte dates count 1/65536 seconds. Dates before 1904 are stored as 0, like the 4-byte ones.
std::uint64_t date64(double seconds) {
    const double units = seconds * 65536.0;
    if (!(units > 0))
        return 0;
    // As a double this literal rounds to 2^64, so whatever reaches the cast below fits 64 bits.
    // For scale, 1.5 seconds are 98304 units.
    if (units >= 18446744073709551615.0)
        return std::numeric_limits<std::uint64_t>::max();
    return std::uint64_t(units);
}

double now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::optional<double> birthTime(const QString& path) {
    struct statx status {};
    if (statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &status) != 0)
        return std::nullopt;
    // statx can succeed where the file system keeps no birth time; the returned mask tells whether
    // stx_btime was filled in.
    if (!(status.stx_mask & STATX_BTIME))
        return std::nullopt;
    return double(status.stx_btime.tv_sec) + double(status.stx_btime.tv_nsec) / 1e9;
}

// "." and ".." removed, symbolic links left as they are.
QString standardized(const QString& path) {
    // Relative paths resolve against the current directory. Trailing slashes go as well, which
    // lastComponent() needs: "/a/b/" would otherwise give an empty name.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString lastComponent(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // For "/x" the slash is at 0 and left(0) would be empty, so the root is spelled out.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

AliasError::AliasError(Kind kind, QString path, QString message)
    : Error(std::move(message)), m_kind(kind), m_path(std::move(path)) {}

AliasError AliasError::unreadable(const QString& path) {
    return AliasError(Kind::Unreadable, path, localized("Could not read file information for %1.").arg(path));
}

AliasError AliasError::tooLong() {
    return AliasError(Kind::TooLong, {},
                      localized("The names are too long to store in the Finder settings of the disk image."));
}

FactsSource localFacts() {
    FactsSource source;
    source.item = [](const QString& path) -> std::optional<ItemFacts> {
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return std::nullopt;
        // A missing birth time still yields an item, and make() fills in the date; a failed lstat
        // yields none, which make() reports as unreadable.
        return ItemFacts{std::uint64_t(status.st_ino), birthTime(path)};
    };
    source.volumeCreationTime = [](const QString& volumePath) { return birthTime(volumePath); };
    return source;
}

QString pathInVolume(const QString& file, const QString& volumePath) {
    const QString path = standardized(file);
    const QString volume = standardized(volumePath);
    // Stays the whole path unless a branch below matches. On volume "/mnt/vol", "/mnt/vol/a/b"
    // gives "/a/b" because the cut keeps the slash; the volume itself gives an empty string, which
    // then becomes "/".
    QString inside = path;
    // Only whole components count: "/mnt/vol" is not the volume of "/mnt/volume2/x".
    if (volume == QLatin1String("/"))
        inside = path;
    else if (path == volume)
        inside = QString();
    else if (path.startsWith(volume + QLatin1Char('/')))
        inside = path.mid(volume.size());
    if (!inside.startsWith(QLatin1Char('/')))
        inside.prepend(QLatin1Char('/'));
    return inside;
}

QByteArray make(const QString& file, const QString& volumePath, const QString& volumeName,
                const FactsSource& source) {
    const QString path = standardized(file);
    const auto fileFacts = source.item(path);
    if (!fileFacts)
        throw AliasError::unreadable(file);
    const QString parent = parentOf(path);
    const auto parentFacts = source.item(parent);
    if (!parentFacts)
        throw AliasError::unreadable(parent);

    const double volumeTime = source.volumeCreationTime(volumePath).value_or(now());
    const double fileTime = fileFacts->creationTime.value_or(now());

    Fields fields;
    fields.volumeName = volumeName;
    fields.volumeDate = secondsSince1904(volumeTime);
    // The record has room for the low 32 bits only.
    fields.parentNumber = std::uint32_t(parentFacts->number);
    fields.fileName = lastComponent(path);
    fields.fileNumber = std::uint32_t(fileFacts->number);
    fields.fileDate = secondsSince1904(fileTime);
    fields.parentName = lastComponent(parent);
    fields.pathInVolume = pathInVolume(path, volumePath);
    return encode(fields);
}

QByteArray encode(const Fields& fields) {
    using binary::appendBE16;
    using binary::appendBE32;
    namespace Layout = AliasRecordLayout;
    namespace Tag = AliasRecordLayout::Tag;

    QByteArray record;
    appendBE32(record, 0); // user type
    appendBE16(record, 0); // record size, written last
    appendBE16(record, Layout::kVersion);
    appendBE16(record, 0); // kind: a file
    record.append(pascal(fields.volumeName, Layout::kVolumeNameFieldSize));
    appendBE32(record, date32(fields.volumeDate));
    record.append("H+");
    appendBE16(record, 5); // volume type
    appendBE32(record, fields.parentNumber);
    record.append(pascal(fields.fileName, Layout::kFileNameFieldSize));
    appendBE32(record, fields.fileNumber);
    appendBE32(record, date32(fields.fileDate));
    appendBE32(record, 0);      // file type
    appendBE32(record, 0);      // file creator
    appendBE16(record, 0xFFFF); // levels from
    appendBE16(record, 0xFFFF); // levels to
    appendBE32(record, 0);      // volume attributes
    appendBE16(record, 0);      // volume file-system id
    record.append(10, '\0');    // reserved
    // The appends above must add up exactly, because a reader finds the version at 6, the volume
    // name at 4 + 2 + 2 + 2 = 10 and the first tagged field at 150. Resizing or reordering one of
    // them shifts what follows.
    Q_ASSERT(record.size() == Layout::kFixedPartSize);

    // Appends one tagged field; three data bytes take 4 + 3 + 1 = 8 bytes. The size is tested
    // before the cast, which would otherwise wrap and make a reader lose its place.
    const auto tag = [&record](std::uint16_t number, const QByteArray& data) {
        if (data.size() > kMaximum16)
            throw AliasError::tooLong();
        appendBE16(record, number);
        appendBE16(record, std::uint16_t(data.size()));
        record.append(data);
        // Fields start on even offsets; the pad byte is not counted in the length.
        if (data.size() % 2 != 0)
            record.append('\0');
    };
    QByteArray number;
    appendBE32(number, fields.parentNumber);
    QByteArray volumeDate;
    binary::appendBE64(volumeDate, date64(fields.volumeDate));
    QByteArray fileDate;
    binary::appendBE64(fileDate, date64(fields.fileDate));
    // Skipping empty parts drops the one before the leading slash, so "Disk" and "/a/b.tiff" join
    // to "Disk:a:b.tiff" without a doubled colon.
    QStringList macPath{fields.volumeName};
    macPath.append(fields.pathInVolume.split(QLatin1Char('/'), Qt::SkipEmptyParts));

    tag(Tag::kParentName, MacRoman::lossy(fields.parentName));
    tag(Tag::kVolumeDate, volumeDate);
    tag(Tag::kFileDate, fileDate);
    tag(Tag::kParentNumber, number);
    tag(Tag::kMacPath, MacRoman::lossy(macPath.join(QLatin1Char(':'))));
    tag(Tag::kUnicodeFileName, unicodeName(fields.fileName));
    tag(Tag::kUnicodeVolumeName, unicodeName(fields.volumeName));
    tag(Tag::kPathInVolume, fields.pathInVolume.toUtf8());
    tag(Tag::kMountPoint, QStringLiteral("/Volumes/").append(fields.volumeName).toUtf8());
    appendBE16(record, Tag::kEnd);
    appendBE16(record, 0);

    // Fields that each fit can still add up to more than the 16-bit size holds. The size covers
    // the whole record, end marker included, so it replaces the placeholder zero once everything
    // is appended.
    if (record.size() > kMaximum16)
        throw AliasError::tooLong();
    binary::storeBE16(record.data() + Layout::kRecordSizeOffset, std::uint16_t(record.size()));
    return record;
}

} // namespace vantle::finder::AliasRecord
