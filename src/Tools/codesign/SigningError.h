#pragma once

#include "Platform/Error.h"

namespace vantle::codesign {

// Why nothing was signed, in one line; the program prints it after the path. The image is left
// as it was whenever this is thrown.
class SigningError : public Error {
public:
    using Error::Error;
};

} // namespace vantle::codesign
