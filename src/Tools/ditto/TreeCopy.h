#pragma once

#include "Platform/Error.h"

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace vantle::ditto {

// A copy that could not be made: the message names the path and the reason.
class CopyError : public Error {
public:
    using Error::Error;
};

// Copies a file, a symbolic link or a folder tree the way the Mac's ditto does: a folder's
// contents go into the destination (created with its parents, merged when it exists),
// symbolic links stay links with their target bytes, and modes, access and modification
// times and extended attributes come along. Mac attributes ("user." on Linux) go through the
// platform's one mapping; others are copied as they are where the file system allows.
class TreeCopy {
public:
    void copy(const QString& source, const QString& destination);

private:
    void copyItem(const QByteArray& source, const QByteArray& destination);
    void copyFile(const QByteArray& source, const QByteArray& destination, mode_t mode);
    void copyAttributes(const QByteArray& source, const QByteArray& destination, bool isLink);
    void copyTimesAndMode(const QByteArray& destination, const struct stat& info, bool isLink);
};

} // namespace vantle::ditto
