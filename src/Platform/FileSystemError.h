#pragma once

#include "Platform/Error.h"

namespace vantle {

// A file or folder operation that failed, with a message that names the item and the reason.
class FileSystemError : public Error {
public:
    using Error::Error;
};

} // namespace vantle
