#pragma once

#include "Platform/Error.h"

namespace vantle {

// A document that could not be opened or saved, with the message the user sees: which document
// and the reason.
class DocumentError : public Error {
public:
    using Error::Error;
};

} // namespace vantle
