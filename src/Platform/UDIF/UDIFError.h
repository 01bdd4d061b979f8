#pragma once

#include "Platform/Error.h"

namespace vantle::platform::udif {

// A disk image that cannot be read or written: the message says what was wrong and where.
class UDIFError : public Error {
public:
    using Error::Error;
};

} // namespace vantle::platform::udif
