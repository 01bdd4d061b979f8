#pragma once

#include "Platform/Error.h"

namespace vantle::codesign {

// A signature that does not hold, worded as codesign words it ("invalid signature (code or
// signature have been modified)"); the program prints it after the path.
class SignatureError : public Error {
public:
    using Error::Error;
};

} // namespace vantle::codesign
