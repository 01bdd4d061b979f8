#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Where a classic alias record (the kind Finder keeps for a window's background picture) points,
// as far as a reader of one volume needs it. The reader of the records AliasRecord writes.
namespace vantle::finder::AliasTarget {

struct Target {
    QString volumeName;   // the volume's name, as the record stores it
    QString pathInVolume; // "/.background/background.tiff": the item below the volume's root

    bool operator==(const Target&) const = default;
};

// The target of a version-2 record: its volume name (the Unicode field, else the fixed part's)
// and its path below the volume's root (the POSIX path field). None when the bytes are not such a
// record or carry no path; every length is checked against the bytes first.
std::optional<Target> read(const QByteArray& record);

} // namespace vantle::finder::AliasTarget
