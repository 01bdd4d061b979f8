#pragma once

#include "Platform/Error.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace vantle::finder::AliasRecord {

// Finder finds the background picture of an icon-view window through a classic version-2 alias
// record: a 150-byte fixed part, tagged fields and an end marker, all big-endian. The record
// describes the volume as Finder sees it later, mounted under "/Volumes/<name>".

// The record cannot be made; the message is the user-facing text, localized.
class AliasError : public Error {
public:
    enum class Kind {
        Unreadable, // the file's or its folder's status could not be read
        TooLong,    // a name or path does not fit the record's 16-bit lengths
    };
    static AliasError unreadable(const QString& path);
    static AliasError tooLong();

    Kind kind() const { return m_kind; }
    // The path whose status could not be read; empty for TooLong.
    const QString& path() const { return m_path; }

private:
    AliasError(Kind kind, QString path, QString message);
    Kind m_kind;
    QString m_path;
};

// Everything the record holds, as plain values.
struct Fields {
    QString volumeName;
    double volumeDate = 0;          // seconds since 1904-01-01 00:00 UTC, with fraction
    std::uint32_t parentNumber = 0; // catalog number of the file's folder
    QString fileName;
    std::uint32_t fileNumber = 0; // catalog number of the file
    double fileDate = 0;          // seconds since 1904-01-01 00:00 UTC, with fraction
    QString parentName;
    QString pathInVolume; // "/.background/background.tiff"

    bool operator==(const Fields&) const = default;
};

// The catalog number and creation date of one item, as the volume stores them.
struct ItemFacts {
    std::uint64_t number = 0;
    std::optional<double> creationTime; // seconds since 1970-01-01 00:00 UTC
};

// Where the numbers and dates come from. They must be the ones the finished image stores, so a
// build whose volume is an attached image hands in a source that reads them from the image;
// localFacts() reads the mounted folder itself.
struct FactsSource {
    // The item at a path, a final symbolic link not followed; none when it cannot be read.
    std::function<std::optional<ItemFacts>(const QString& path)> item;
    // The volume's creation date; none when it cannot be determined.
    std::function<std::optional<double>(const QString& volumePath)> volumeCreationTime;
};

// Inode numbers from lstat and creation dates from the file system's birth times.
FactsSource localFacts();

// The record of `file` on the volume mounted at `volumePath` whose name is `volumeName`.
// A missing creation date falls back to the current time. Throws AliasError.
QByteArray make(const QString& file, const QString& volumePath, const QString& volumeName,
                const FactsSource& source = localFacts());

// The record's bytes from plain values. Throws AliasError::TooLong.
QByteArray encode(const Fields& fields);

// "/" followed by the file's path below the volume; the whole path when the file is not on it.
QString pathInVolume(const QString& file, const QString& volumePath);

// Seconds since 1970 as the Mac counts them, since 1904.
constexpr double secondsSince1904(double unixSeconds) {
    return unixSeconds + 2082844800.0;
}

} // namespace vantle::finder::AliasRecord
