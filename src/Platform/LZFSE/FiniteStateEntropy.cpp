/*
 * Builds the coding tables and handles the stream ends for finite-state entropy coding.
 * normalize() turns symbol counts into frequencies that sum to the state count. Both table
 * builders then give each used symbol a run of states of that length, split by symbolRunOf(), so
 * encoder and decoder agree only when given the same frequencies in the same symbol order.
 * BitWriter::finish() yields the bit count that BackwardBitReader::start() needs to find the last
 * bit written.
 */
#include "Platform/LZFSE/FiniteStateEntropy.h"

#include <algorithm>
#include <bit>

namespace vantle::platform::lzfse::fse {
SymbolRun symbolRunOf(int stateCount, int frequency) {
    // The shift brings the frequency into [stateCount, 2 × stateCount).
    const int shift =
        std::countl_zero(std::uint32_t(frequency)) - std::countl_zero(std::uint32_t(stateCount));
    // With 64 states and frequency 5 the shift is 4 (5 << 4 = 80) and the split is (128 >> 4) - 5
    // = 3: three states read 4 bits and two read 3, covering 3 × 16 + 2 × 8 = 64 states. A
    // frequency of zero would make the shift negative, so callers skip it.
    return {shift, ((2 * stateCount) >> shift) - frequency};
}

bool buildDecoderTable(int stateCount, std::span<const std::uint16_t> frequencies,
                       std::span<const std::uint8_t> extraBits, std::span<const std::int32_t> baseValues,
                       std::vector<DecoderEntry>& table) {
    int total = 0;
    for (const std::uint16_t frequency : frequencies)
        total += frequency;
    // Past this check the runs fill the table exactly, so `next` stays inside it; on failure the
    // table is left as it was.
    if (total != stateCount)
        return false;

    table.assign(std::size_t(stateCount), DecoderEntry{});
    std::size_t next = 0;
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol) {
        const int frequency = frequencies[symbol];
        if (frequency == 0)
            continue;
        const auto [shift, shortRunStart] = symbolRunOf(stateCount, frequency);
        for (int j = 0; j < frequency; ++j) {
            DecoderEntry& entry = table[next++];
            entry.symbol = std::uint8_t(symbol);
            if (!extraBits.empty()) {
                entry.valueBits = extraBits[symbol];
                entry.valueBase = baseValues[symbol];
            }
            // The first states of a symbol read one bit more than the rest, so that together
            // its states cover every next state exactly once.
            if (j < shortRunStart) {
                entry.bits = std::uint8_t(shift);
                // For 64 states and frequency 5, j = 0, 1, 2 start at 16, 32, 48; the short reads
                // then start at 0 and 8.
                entry.delta = std::int16_t(((frequency + j) << shift) - stateCount);
            } else {
                entry.bits = std::uint8_t(shift - 1);
                entry.delta = std::int16_t((j - shortRunStart) << (shift - 1));
            }
        }
    }
    return true;
}

std::vector<EncoderEntry> buildEncoderTable(int stateCount, std::span<const std::uint16_t> frequencies) {
    std::vector<EncoderEntry> table(frequencies.size());
    std::int32_t firstState = 0;
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol) {
        const int frequency = frequencies[symbol];
        if (frequency == 0)
            continue;
        const SymbolRun run = symbolRunOf(stateCount, frequency);
        EncoderEntry& entry = table[symbol];
        entry.firstState = firstState;
        entry.frequency = frequency;
        entry.bits = run.shift;
        entry.shortRunStart = run.shortRunStart;
        // In the same example 80 - 64 = 16: next states 16 to 63 take 4 bits, 0 to 15 take 3.
        entry.lowerBound = (frequency << run.shift) - stateCount;
        firstState += frequency;
    }
    return table;
}

void normalize(std::span<const std::uint32_t> counts, int stateCount, std::span<std::uint16_t> frequencies) {
    std::fill(frequencies.begin(), frequencies.end(), std::uint16_t(0));
    std::uint64_t total = 0;
    for (const std::uint32_t count : counts)
        total += count;
    if (total == 0) {
        frequencies[0] = std::uint16_t(stateCount);
        return;
    }

    int sum = 0;
    std::size_t largest = 0;
    for (std::size_t symbol = 0; symbol < counts.size(); ++symbol) {
        if (counts[symbol] == 0)
            continue;
        const std::uint64_t scaled =
            (std::uint64_t(counts[symbol]) * std::uint64_t(stateCount) + total / 2) / total;
        // A used symbol rounded down to 0 would own no state and could not be coded.
        frequencies[symbol] = std::uint16_t(std::max<std::uint64_t>(1, scaled));
        sum += frequencies[symbol];
        if (counts[symbol] > counts[largest])
            largest = symbol;
    }
    if (sum < stateCount) {
        // Three equal counts over 64 states scale to 21 each, so the first one takes 22.
        frequencies[largest] = std::uint16_t(frequencies[largest] + (stateCount - sum));
        return;
    }
    // Rounding up the rare symbols overshot: take the excess from the most frequent ones, where
    // one state less costs least.
    while (sum > stateCount) {
        std::size_t richest = 0;
        for (std::size_t symbol = 1; symbol < counts.size(); ++symbol)
            if (frequencies[symbol] > frequencies[richest])
                richest = symbol;
        const int excess = sum - stateCount;
        // Taking about a quarter per round spreads a large excess over several symbols.
        const int take = std::min(excess, std::max(1, (frequencies[richest] - 1) / 4));
        frequencies[richest] = std::uint16_t(frequencies[richest] - take);
        sum -= take;
    }
}

int BitWriter::finish() {
    int headerBits = 0;
    if (m_pending > 0) {
        m_bytes.push_back(std::uint8_t(m_accumulator));
        // Three pending bits give -5: the top five bits of the last byte are unused.
        headerBits = m_pending - 8;
        m_accumulator = 0;
        m_pending = 0;
    }
    return headerBits;
}

bool BackwardBitReader::start(const std::uint8_t* floor, const std::uint8_t* end, int headerBits) {
    if (headerBits < -7 || headerBits > 0)
        return false;
    // Loading seven bytes for a full last byte and eight otherwise leaves 56 to 63 bits, so shifts
    // by m_available stay below 64.
    const int loaded = headerBits == 0 ? 7 : 8;
    if (end - floor < loaded)
        return false;
    m_floor = floor;
    m_position = end - loaded;
    m_accumulator = 0;
    for (int i = 1; i <= loaded; ++i)
        m_accumulator = m_accumulator << 8 | end[-i];
    m_available = loaded * 8 + (headerBits == 0 ? 0 : headerBits);
    // The unused top bits of the last byte are zero in a well-formed stream.
    if (m_available < 64 && (m_accumulator >> m_available) != 0)
        return false;
    m_failed = false;
    return true;
}

} // namespace vantle::platform::lzfse::fse
