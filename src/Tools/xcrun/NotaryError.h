#pragma once

#include "Platform/Error.h"

namespace vantle::xcrun {

// A failure of notarytool or stapler worded for the one line the tool prints before it exits.
class NotaryError : public Error {
public:
    using Error::Error;
};

} // namespace vantle::xcrun
