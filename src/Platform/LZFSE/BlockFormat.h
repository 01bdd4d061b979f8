#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The byte layout of an LZFSE stream, shared by the encoder and the decoder.
namespace vantle::platform::lzfse::format {

// Every block starts with a little-endian four-character magic.
constexpr std::uint32_t magicOf(const char (&text)[5]) {
    return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
           std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}
constexpr std::uint32_t kEndOfStreamMagic = magicOf("bvx$");
constexpr std::uint32_t kUncompressedMagic = magicOf("bvx-");
constexpr std::uint32_t kCompressedV1Magic = magicOf("bvx1");
constexpr std::uint32_t kCompressedV2Magic = magicOf("bvx2");
constexpr std::uint32_t kLZVNMagic = magicOf("bvxn");

// Header sizes: magic and raw size for stored blocks; magic, raw size and payload size for LZVN
// blocks; the v1 header with its four plain frequency tables; the fixed part of the v2 header
// (magic, raw size, three packed 64-bit fields) that its coded frequency tables follow.
constexpr std::size_t kUncompressedHeaderSize = 8;
constexpr std::size_t kLZVNHeaderSize = 12;
constexpr std::size_t kV1HeaderSize = 772;
constexpr std::size_t kV2FixedHeaderSize = 32;

// Decoders allocate per-block buffers of these sizes, so a block never holds more.
constexpr std::size_t kMaxLiteralsPerBlock = 40000;
constexpr std::size_t kMaxMatchesPerBlock = 10000;

// Alphabet sizes and FSE state counts of the four coded quantities.
constexpr int kLiteralSymbols = 256, kLiteralStates = 1024;
constexpr int kLSymbols = 20, kLStates = 64;
constexpr int kMSymbols = 20, kMStates = 64;
constexpr int kDSymbols = 64, kDStates = 256;
constexpr int kFrequencyCount = kLSymbols + kMSymbols + kDSymbols + kLiteralSymbols;

// L (literal count), M (match length) and D (distance) are coded as a symbol choosing a base
// value plus that many extra bits.
constexpr std::array<std::uint8_t, kLSymbols> kLExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
constexpr std::array<std::int32_t, kLSymbols> kLBaseValue = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                             10, 11, 12, 13, 14, 15, 16, 20, 28, 60};
constexpr std::array<std::uint8_t, kMSymbols> kMExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
constexpr std::array<std::int32_t, kMSymbols> kMBaseValue = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                             10, 11, 12, 13, 14, 15, 16, 24, 56, 312};
constexpr std::array<std::uint8_t, kDSymbols> kDExtraBits = {
    0,  0,  0,  0,  1,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  3,  4,  4,  4,  4,  5,  5,
    5,  5,  6,  6,  6,  6,  7,  7,  7,  7,  8,  8,  8,  8,  9,  9,  9,  9,  10, 10, 10, 10,
    11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15};
constexpr std::array<std::int32_t, kDSymbols> kDBaseValue = {
    0,     1,     2,     3,     4,     6,     8,     10,     12,     16,     20,     24,    28,
    36,    44,    52,    60,    76,    92,    108,   124,    156,    188,    220,    252,   316,
    380,   444,   508,   636,   764,   892,   1020,  1276,   1532,   1788,   2044,   2556,  3068,
    3580,  4092,  5116,  6140,  7164,  8188,  10236, 12284,  14332,  16380,  20476,  24572, 28668,
    32764, 40956, 49148, 57340, 65532, 81916, 98300, 114684, 131068, 163836, 196604, 229372};

constexpr std::int32_t kMaxLValue = 60 + (1 << 8) - 1;
constexpr std::int32_t kMaxMValue = 312 + (1 << 11) - 1;
constexpr std::int32_t kMaxDValue = 229372 + (1 << 15) - 1;

// The v2 header codes each frequency with a prefix code read from the low bits up: 2 to 5 bits
// for the values 0 to 7, 8 bits for 8 to 23, 14 bits for 24 to 1047.
struct FrequencyCode {
    std::uint32_t bits;
    int length;
};
constexpr int kMaxFrequencyValue = 24 + (1 << 10) - 1;

// The codes of the values 0 to 7, which encoder and decoder share.
constexpr FrequencyCode kSmallFrequencyCodes[8] = {{0b00, 2},    {0b10, 2},    {0b001, 3},   {0b101, 3},
                                                   {0b00011, 5}, {0b01011, 5}, {0b10011, 5}, {0b11011, 5}};

constexpr FrequencyCode frequencyCodeOf(int value) {
    if (value < 8)
        return kSmallFrequencyCodes[value];
    if (value < 24)
        return {std::uint32_t((value - 8) << 4 | 0b0111), 8};
    return {std::uint32_t((value - 24) << 4 | 0b1111), 14};
}

// Reads one frequency from the low bits of `bits`; `length` tells how many bits it used. The
// codes are prefix-free from the low bits up, so at most one of them matches.
constexpr int frequencyFromBits(std::uint32_t bits, int& length) {
    if ((bits & 0b1111) == 0b0111) {
        length = 8;
        return 8 + int((bits >> 4) & 0xF);
    }
    if ((bits & 0b1111) == 0b1111) {
        length = 14;
        return 24 + int((bits >> 4) & 0x3FF);
    }
    for (int value = 0; value < 8; ++value) {
        const FrequencyCode code = kSmallFrequencyCodes[value];
        if ((bits & ((1u << code.length) - 1)) == code.bits) {
            length = code.length;
            return value;
        }
    }
    length = 0; // unreachable: every pattern of four low bits starts one of the codes above
    return 0;
}

} // namespace vantle::platform::lzfse::format
