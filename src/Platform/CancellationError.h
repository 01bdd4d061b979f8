#pragma once

#include <exception>

namespace vantle {

// Thrown when the work it interrupts was cancelled by its caller. It is deliberately not a
// failure: callers catch it apart from errors, log "Canceled by user" and report nothing else.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace vantle
