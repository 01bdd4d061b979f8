#pragma once

#include "Platform/FileSystemError.h"

namespace vantle {

// A project package that could not be read from or written to disk for a reason of the file
// system (permissions, a full disk, a file that cannot be read), with the user-facing message.
// Its own type so callers can tell a package's trouble from the format errors of its contents.
class PackageFileError : public FileSystemError {
public:
    using FileSystemError::FileSystemError;
};

} // namespace vantle
