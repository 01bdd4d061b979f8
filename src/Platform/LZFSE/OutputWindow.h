#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vantle::platform::lzfse {

// The decoded bytes of one block and everything before it in the stream, which matches may
// reach back into. Every copy is checked against the block's end and the bytes already there.
struct OutputWindow {
    std::uint8_t* base = nullptr;
    std::size_t position = 0; // bytes decoded so far in the whole stream
    std::size_t end = 0;      // where the current block's output ends

    // `sourceSlack`: bytes readable past the end of the source, which lets short runs be
    // copied as two fixed 8-byte moves instead of a call.
    bool copyLiterals(const std::uint8_t* source, std::size_t count, std::size_t sourceSlack = 0) {
        if (count > end - position)
            return false;
        if (count <= 16 && sourceSlack >= 16 && end - position >= 16) {
            std::memcpy(base + position, source, 8);
            std::memcpy(base + position + 8, source + 8, 8);
        } else {
            std::memcpy(base + position, source, count);
        }
        position += count;
        return true;
    }

    // One coded sequence: `literalCount` bytes from `source`, then `length` bytes from `distance`
    // back. Nothing when both fit; else what was wrong, for the caller's message.
    const char* copySequence(const std::uint8_t* source, std::size_t literalCount, std::size_t sourceSlack,
                             std::size_t distance, std::size_t length) {
        if (!copyLiterals(source, literalCount, sourceSlack))
            return "writes past the block's size";
        if (length > 0 && (distance == 0 || distance > position))
            return "reaches before the start of the output";
        if (!copyMatch(distance, length))
            return "writes past the block's size";
        return nullptr;
    }

    // Copies `length` bytes from `distance` back; the ranges overlap when the distance is
    // shorter than the length, which repeats the last `distance` bytes.
    bool copyMatch(std::size_t distance, std::size_t length) {
        if (length == 0)
            return true;
        if (distance == 0 || distance > position || length > end - position)
            return false;
        std::uint8_t* target = base + position;
        const std::uint8_t* source = target - distance;
        if (length <= 16 && distance >= 16 && end - position >= 16) {
            std::memcpy(target, source, 8);
            std::memcpy(target + 8, source + 8, 8);
        } else if (distance >= length) {
            std::memcpy(target, source, length);
        } else if (distance >= 8) {
            // Pieces of 8 bytes never overlap their source when the distance is at least 8.
            std::size_t i = 0;
            for (; i + 8 <= length; i += 8)
                std::memcpy(target + i, source + i, 8);
            for (; i < length; ++i)
                target[i] = source[i];
        } else {
            for (std::size_t i = 0; i < length; ++i)
                target[i] = source[i];
        }
        position += length;
        return true;
    }
};

} // namespace vantle::platform::lzfse
