#pragma once

#include "Platform/Binary/ByteOrder.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// Finite-state entropy coding as LZFSE uses it: tables built from normalised symbol frequencies,
// and the bit streams the coded symbols travel in.
namespace vantle::platform::lzfse::fse {

// How a symbol of `frequency` owns its states in a table of `stateCount`: its first
// `shortRunStart` states read `shift` bits, the rest one bit less, so that together they reach
// every next state exactly once. Decoder and encoder tables are both built from it.
struct SymbolRun {
    int shift = 0;
    int shortRunStart = 0;
};
SymbolRun symbolRunOf(int stateCount, int frequency);

// One decoder state: reading `bits` bits b moves to state `delta + b` after emitting `symbol`.
// For L, M and D the state also reads `valueBits` extra bits added to `valueBase`.
struct DecoderEntry {
    std::int32_t valueBase = 0;
    std::int16_t delta = 0;
    std::uint8_t bits = 0;
    std::uint8_t valueBits = 0;
    std::uint8_t symbol = 0;
};

// Builds the decoder table of `stateCount` states: each symbol owns a run of states as long as
// its frequency, in symbol order. False when the frequencies do not add up to the state count,
// which leaves states undefined and marks a corrupt header. Extra-bit tables may be empty.
bool buildDecoderTable(int stateCount, std::span<const std::uint16_t> frequencies,
                       std::span<const std::uint8_t> extraBits, std::span<const std::int32_t> baseValues,
                       std::vector<DecoderEntry>& table);

// How to code one symbol: the encoder's inverse of the decoder table.
struct EncoderEntry {
    std::int32_t firstState = 0; // the first decoder state the symbol owns
    std::int32_t frequency = 0;
    std::int32_t shortRunStart = 0; // states below this threshold index read one bit less
    std::int32_t lowerBound = 0;    // next states from here on read `bits`, below read `bits - 1`
    std::int32_t bits = 0;
};

std::vector<EncoderEntry> buildEncoderTable(int stateCount, std::span<const std::uint16_t> frequencies);

// Scales symbol counts to frequencies that sum to `stateCount`, keeping every used symbol at
// least at 1. With no counts at all the first symbol takes every state, so the table stays valid.
void normalize(std::span<const std::uint32_t> counts, int stateCount, std::span<std::uint16_t> frequencies);

// Bits are written forwards, least significant first, and read back from the end of the stream,
// most recent first: the encoder codes its symbols in reverse so the decoder meets them in order.
class BitWriter {
public:
    void push(std::uint64_t value, int count) {
        m_accumulator |= value << m_pending;
        m_pending += count;
        while (m_pending >= 8) {
            m_bytes.push_back(std::uint8_t(m_accumulator));
            m_accumulator >>= 8;
            m_pending -= 8;
        }
    }
    // Ends the stream; returns the bit count the header records for it (0 or -1 … -7, the unused
    // top bits of the last byte).
    int finish();
    // Ends plain forward bits (the header's frequency codes): the last byte is zero-filled.
    void finishBytes() {
        if (m_pending > 0)
            m_bytes.push_back(std::uint8_t(m_accumulator));
        m_accumulator = 0;
        m_pending = 0;
    }
    std::vector<std::uint8_t>& bytes() { return m_bytes; }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_accumulator = 0;
    int m_pending = 0;
};

class BackwardBitReader {
public:
    // `end` is where the stream ends; the reader never goes below `floor` (a decoder may look at
    // bytes before the stream's own start, which a valid stream never uses).
    bool start(const std::uint8_t* floor, const std::uint8_t* end, int headerBits);
    // Tops the accumulator up to at least 56 bits with whole bytes, eight at a time where the
    // stream allows.
    void refill() {
        const int wanted = (63 - m_available) >> 3;
        if (wanted > 0 && m_position - m_floor >= 8) {
            const std::uint64_t word = binary::loadLE64(m_position - 8);
            m_accumulator = m_accumulator << (8 * wanted) | word >> (64 - 8 * wanted);
            m_available += 8 * wanted;
            m_position -= wanted;
            return;
        }
        while (m_available <= 55 && m_position > m_floor) {
            m_accumulator = m_accumulator << 8 | *--m_position;
            m_available += 8;
        }
    }
    // Takes `count` bits; sets the failure flag instead of reading past the stream.
    std::uint64_t pull(int count) {
        if (count > m_available) {
            m_failed = true;
            return 0;
        }
        m_available -= count;
        const std::uint64_t result = m_accumulator >> m_available;
        m_accumulator &= (std::uint64_t(1) << m_available) - 1;
        return result;
    }
    // Whether a pull() asked for more bits than the stream held.
    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
    const std::uint8_t* m_floor = nullptr;
    const std::uint8_t* m_position = nullptr;
    std::uint64_t m_accumulator = 0;
    int m_available = 0;
};

[[gnu::always_inline]] inline std::uint8_t decodeSymbol(const std::vector<DecoderEntry>& table,
                                                        std::int32_t& state, BackwardBitReader& reader) {
    const DecoderEntry& entry = table[std::size_t(state)];
    state = entry.delta + std::int32_t(reader.pull(entry.bits));
    return entry.symbol;
}

[[gnu::always_inline]] inline std::int32_t decodeValue(const std::vector<DecoderEntry>& table,
                                                       std::int32_t& state, BackwardBitReader& reader) {
    const DecoderEntry& entry = table[std::size_t(state)];
    const std::uint64_t bits = reader.pull(entry.bits + entry.valueBits);
    state = entry.delta + std::int32_t(bits >> entry.valueBits);
    return entry.valueBase + std::int32_t(bits & ((std::uint64_t(1) << entry.valueBits) - 1));
}

// Codes `symbol` with the state `state` (the state the decoder is to reach next) and moves the
// state to the one the decoder reads it from.
inline void encodeSymbol(const std::vector<EncoderEntry>& table, int stateCount, std::int32_t& state,
                         int symbol, BitWriter& writer) {
    const EncoderEntry& entry = table[std::size_t(symbol)];
    if (state >= entry.lowerBound) {
        const std::int32_t shifted = state + stateCount;
        writer.push(std::uint64_t(shifted & ((1 << entry.bits) - 1)), entry.bits);
        state = entry.firstState + (shifted >> entry.bits) - entry.frequency;
    } else {
        const int bits = entry.bits - 1;
        writer.push(std::uint64_t(state & ((1 << bits) - 1)), bits);
        state = entry.firstState + entry.shortRunStart + (state >> bits);
    }
}

} // namespace vantle::platform::lzfse::fse
