#pragma once

#include <cstddef>

namespace vantle::platform::udif::AppleDataCompression {

// Expands an ADC stream, found in images from early Mac OS X, into exactly `outputSize` bytes.
bool decompress(const char* input, size_t inputSize, char* output, size_t outputSize);

} // namespace vantle::platform::udif::AppleDataCompression
