#pragma once

#include "Platform/Error.h"

namespace vantle::platform::hfsplus {

// A volume that cannot be written or read: the message says what was wrong and where.
class HFSPlusError : public Error {
public:
    using Error::Error;
};

} // namespace vantle::platform::hfsplus
