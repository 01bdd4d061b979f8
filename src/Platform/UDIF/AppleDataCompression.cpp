#include "Platform/UDIF/AppleDataCompression.h"

#include <cstdint>

namespace vantle::platform::udif::AppleDataCompression {

// Each code starts with one byte. High bit set: a run of literal bytes. Else bit 6 set:
// a three-byte copy of up to 67 bytes from up to 64 KiB back; else a two-byte copy of up to
// 18 bytes from up to 1 KiB back.
bool decompress(const char* input, size_t inputSize, char* output, size_t outputSize) {
    const auto* in = reinterpret_cast<const unsigned char*>(input);
    size_t read = 0;
    size_t written = 0;
    while (read < inputSize && written < outputSize) {
        const unsigned char code = in[read++];
        if (code & 0x80) {
            const size_t length = size_t(code & 0x7f) + 1;
            if (read + length > inputSize || written + length > outputSize)
                return false;
            for (size_t i = 0; i < length; ++i)
                output[written++] = char(in[read++]);
            continue;
        }
        size_t length = 0;
        size_t distance = 0;
        if (code & 0x40) {
            if (read + 2 > inputSize)
                return false;
            length = size_t(code & 0x3f) + 4;
            distance = ((size_t(in[read]) << 8) | in[read + 1]) + 1;
            read += 2;
        } else {
            if (read + 1 > inputSize)
                return false;
            length = size_t((code >> 2) & 0x0f) + 3;
            distance = ((size_t(code & 0x03) << 8) | in[read]) + 1;
            read += 1;
        }
        if (distance > written || written + length > outputSize)
            return false;
        // Byte by byte: a copy may overlap the bytes it produces.
        for (size_t i = 0; i < length; ++i, ++written)
            output[written] = output[written - distance];
    }
    return written == outputSize;
}

} // namespace vantle::platform::udif::AppleDataCompression
