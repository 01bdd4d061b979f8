#include "Platform/LZFSE/LZFSEEncoder.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/LZFSE/BlockFormat.h"
#include "Platform/LZFSE/FiniteStateEntropy.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

namespace vantle::platform::lzfse {
namespace {

using namespace format;

// Match search: a hash of the next four bytes leads to a chain of earlier positions with the
// same hash, newest first, as far back as the longest distance a block can code.
constexpr int kHashBits = 17;
constexpr std::size_t kWindowSize = std::size_t(1) << 18; // at least kMaxDValue + 1
constexpr std::size_t kMinimumMatch = 4;
// Twice as deep a search gains executables about 0.4% for half again the time.
constexpr int kMaxChainDepth = 64;
constexpr std::size_t kGoodEnoughLength = 160;
// After every 2^6 positions without a match the search steps one byte further: random data
// compresses 6 times faster for a fraction of a percent on compressed artwork.
constexpr int kMissesPerStep = 6;

// One step of the parse: a run of literals, then a copy (length 0 at the very end).
struct Sequence {
    std::uint32_t literals = 0;
    std::uint32_t length = 0;
    std::uint32_t distance = 0;
};

// Costs and savings in sixteenths of a bit.
constexpr int kBitScale = 16;

struct Match {
    std::uint32_t length = 0;
    std::uint32_t distance = 0;
    int score = 0; // bits saved over coding the same bytes as literals; <= 0 means not worth it
};

// Distances from 4 up fall into groups of four symbols, group g starting at 4 * 2^g - 4 and
// each symbol spanning 2^g values.
int dSymbolOf(std::uint32_t distance) {
    if (distance < 4)
        return int(distance);
    const int group = std::bit_width(distance + 4) - 3;
    return 4 * group + int((distance - ((4u << group) - 4)) >> group);
}

// What the literals of this data cost on average: their order-0 entropy.
int literalCostOf(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint32_t, 256> counts{};
    for (std::size_t i = 0; i < size; ++i)
        ++counts[data[i]];
    double bits = 0;
    for (const std::uint32_t count : counts)
        if (count > 0)
            bits -= double(count) * std::log2(double(count) / double(size));
    const double perLiteral = size > 0 ? bits / double(size) : 8.0;
    return std::clamp(int(perLiteral * kBitScale), 2 * kBitScale, 8 * kBitScale);
}

class MatchFinder {
public:
    MatchFinder(const std::uint8_t* data, std::size_t size)
        : m_data(data), m_size(size), m_literalCost(literalCostOf(data, size)),
          m_head(std::size_t(1) << kHashBits, -1), m_chain(std::min(kWindowSize, std::bit_ceil(size)), -1),
          m_chainMask(m_chain.size() - 1) {}

    // Bits saved by coding `length` bytes as a copy rather than as literals: a triple costs
    // about 12 bits plus the distance, which is nearly free when it repeats the last one.
    int scoreOf(std::uint32_t length, std::uint32_t distance, bool repeatsDistance) const {
        const int distanceCost = repeatsDistance ? 1 : 3 + kDExtraBits[std::size_t(dSymbolOf(distance))];
        return int(length) * m_literalCost - (12 + distanceCost) * kBitScale;
    }

    // The most worthwhile earlier copy of the bytes at `position`; positions before it are
    // m_indexed first.
    Match find(std::size_t position, std::uint32_t repeatDistance) {
        index(position);
        Match best;
        const std::size_t available = m_size - position;
        if (available < kMinimumMatch)
            return best;
        const std::size_t limit = available;

        if (repeatDistance != 0 && repeatDistance <= position) {
            const std::uint32_t length = matchLength(position, position - repeatDistance, limit);
            // Repeating the last distance costs so little that three bytes already pay.
            if (length >= 3)
                best = {length, repeatDistance, scoreOf(length, repeatDistance, true)};
        }
        std::int64_t candidate = best.length < limit ? m_head[hashAt(position)] : -1;
        for (int depth = 0; candidate >= 0 && depth < kMaxChainDepth; ++depth) {
            const std::size_t distance = position - std::size_t(candidate);
            if (distance > std::size_t(kMaxDValue))
                break;
            if (m_data[std::size_t(candidate) + best.length] == m_data[position + best.length] ||
                best.length == 0) {
                const std::uint32_t length = matchLength(position, std::size_t(candidate), limit);
                if (length >= kMinimumMatch && length > best.length) {
                    const int score = scoreOf(length, std::uint32_t(distance), distance == repeatDistance);
                    if (score > best.score) {
                        best = {length, std::uint32_t(distance), score};
                        if (length >= kGoodEnoughLength || length == limit)
                            break;
                    }
                }
            }
            const std::int32_t next = m_chain[std::size_t(candidate) & m_chainMask];
            if (next >= candidate)
                break;
            candidate = next;
        }
        return best;
    }

private:
    std::uint32_t hashAt(std::size_t position) const {
        std::uint32_t word;
        std::memcpy(&word, m_data + position, 4);
        return (word * 2654435761u) >> (32 - kHashBits);
    }

    void index(std::size_t position) {
        for (; m_indexed < position; ++m_indexed) {
            if (m_size - m_indexed < kMinimumMatch)
                continue;
            const std::uint32_t hash = hashAt(m_indexed);
            m_chain[m_indexed & m_chainMask] = m_head[hash];
            m_head[hash] = std::int32_t(m_indexed);
        }
    }

    std::uint32_t matchLength(std::size_t position, std::size_t earlier, std::size_t limit) const {
        std::size_t length = 0;
        while (length + 8 <= limit) {
            std::uint64_t a, b;
            std::memcpy(&a, m_data + position + length, 8);
            std::memcpy(&b, m_data + earlier + length, 8);
            if (a != b)
                return std::uint32_t(length + std::size_t(std::countr_zero(a ^ b) / 8));
            length += 8;
        }
        while (length < limit && m_data[position + length] == m_data[earlier + length])
            ++length;
        return std::uint32_t(length);
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    int m_literalCost;
    std::vector<std::int32_t> m_head;
    std::vector<std::int32_t> m_chain;
    std::size_t m_chainMask;
    std::size_t m_indexed = 0;
};

// Lazy parse: a match is taken unless the next position offers a better one.
void parseSegment(const std::uint8_t* data, std::size_t size, std::vector<Sequence>& sequences) {
    MatchFinder finder(data, size);
    std::size_t position = 0;
    std::size_t literalStart = 0;
    std::uint32_t lastDistance = 0;
    std::size_t misses = 0;
    Match current = size > 0 ? finder.find(0, 0) : Match{};
    while (position < size) {
        if (current.score <= 0) {
            // Where nothing has matched for a while (compressed artwork, encrypted data) the
            // search steps further ahead, so incompressible stretches cost little time.
            position += 1 + (++misses >> kMissesPerStep);
            current = position < size ? finder.find(position, lastDistance) : Match{};
            continue;
        }
        misses = 0;
        if (position + 1 < size) {
            const Match next = finder.find(position + 1, lastDistance);
            if (next.score > current.score) {
                ++position;
                current = next;
                continue;
            }
        }
        sequences.push_back({std::uint32_t(position - literalStart), current.length, current.distance});
        lastDistance = current.distance;
        position += current.length;
        literalStart = position;
        current = position < size ? finder.find(position, lastDistance) : Match{};
    }
    if (literalStart < size)
        sequences.push_back({std::uint32_t(size - literalStart), 0, 0});
}

// Large inputs are parsed in segments that match only within themselves, which keeps positions
// in 32 bits and the search tables small; disk-image chunks are far smaller.
std::vector<Sequence> parse(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kSegmentSize = std::size_t(64) << 20;
    std::vector<Sequence> sequences;
    for (std::size_t start = 0; start < size; start += kSegmentSize)
        parseSegment(data + start, std::min(kSegmentSize, size - start), sequences);
    return sequences;
}

int lSymbolOf(std::uint32_t value) {
    if (value < 16)
        return int(value);
    return int(std::upper_bound(kLBaseValue.begin(), kLBaseValue.end(), std::int32_t(value)) -
               kLBaseValue.begin()) -
           1;
}

int mSymbolOf(std::uint32_t value) {
    if (value < 16)
        return int(value);
    return int(std::upper_bound(kMBaseValue.begin(), kMBaseValue.end(), std::int32_t(value)) -
               kMBaseValue.begin()) -
           1;
}

// One coded triple as a block holds it: L literals, then M bytes copied from D back (D 0
// repeats the previous distance of the block).
struct LMD {
    std::uint32_t literals = 0;
    std::uint32_t length = 0;
    std::uint32_t distance = 0;
};

void pushValue(const std::vector<fse::EncoderEntry>& table, int stateCount, std::int32_t& state, int symbol,
               std::uint32_t value, std::span<const std::int32_t> baseValues,
               std::span<const std::uint8_t> extraBits, fse::BitWriter& writer) {
    writer.push(value - std::uint32_t(baseValues[std::size_t(symbol)]), extraBits[std::size_t(symbol)]);
    fse::encodeSymbol(table, stateCount, state, symbol, writer);
}

// Writes one "bvx2" block holding `lmds`, whose literals are `literals`.
void writeBlock(const std::vector<LMD>& lmds, std::vector<std::uint8_t> literals, QByteArray& out) {
    std::uint32_t rawBytes = 0;
    for (const LMD& lmd : lmds)
        rawBytes += lmd.literals + lmd.length;
    // The decoder takes literals four at a time; the padding is never copied out.
    while (literals.size() % 4 != 0)
        literals.push_back(literals.empty() ? 0 : literals.back());

    std::array<std::uint32_t, kLSymbols> lCounts{};
    std::array<std::uint32_t, kMSymbols> mCounts{};
    std::array<std::uint32_t, kDSymbols> dCounts{};
    std::array<std::uint32_t, kLiteralSymbols> literalCounts{};
    std::vector<std::array<std::uint8_t, 3>> symbols(lmds.size());
    for (std::size_t i = 0; i < lmds.size(); ++i) {
        symbols[i] = {std::uint8_t(lSymbolOf(lmds[i].literals)), std::uint8_t(mSymbolOf(lmds[i].length)),
                      std::uint8_t(dSymbolOf(lmds[i].distance))};
        ++lCounts[symbols[i][0]];
        ++mCounts[symbols[i][1]];
        ++dCounts[symbols[i][2]];
    }
    for (const std::uint8_t literal : literals)
        ++literalCounts[literal];

    std::array<std::uint16_t, kFrequencyCount> frequencies{};
    const std::span<std::uint16_t> all(frequencies);
    const auto lFrequencies = all.subspan(0, kLSymbols);
    const auto mFrequencies = all.subspan(kLSymbols, kMSymbols);
    const auto dFrequencies = all.subspan(kLSymbols + kMSymbols, kDSymbols);
    const auto literalFrequencies = all.subspan(kLSymbols + kMSymbols + kDSymbols, kLiteralSymbols);
    fse::normalize(lCounts, kLStates, lFrequencies);
    fse::normalize(mCounts, kMStates, mFrequencies);
    fse::normalize(dCounts, kDStates, dFrequencies);
    fse::normalize(literalCounts, kLiteralStates, literalFrequencies);

    // Symbols are coded last to first so the decoder, reading the bits backwards, meets them
    // first to last.
    const auto literalTable = fse::buildEncoderTable(kLiteralStates, literalFrequencies);
    fse::BitWriter literalWriter;
    std::array<std::int32_t, 4> literalState{};
    for (std::size_t group = literals.size(); group > 0; group -= 4)
        for (std::size_t lane = 4; lane-- > 0;)
            fse::encodeSymbol(literalTable, kLiteralStates, literalState[lane], literals[group - 4 + lane],
                              literalWriter);
    const int literalBits = literalWriter.finish();

    const auto lTable = fse::buildEncoderTable(kLStates, lFrequencies);
    const auto mTable = fse::buildEncoderTable(kMStates, mFrequencies);
    const auto dTable = fse::buildEncoderTable(kDStates, dFrequencies);
    // Decoders load the last 8 bytes of the match stream without looking below its start, and
    // 7-Zip expects the stream to open with 8 zero bytes; the literal stream, which a decoder may
    // start reading inside the header, ends exactly with its bits.
    fse::BitWriter lmdWriter;
    lmdWriter.bytes().assign(8, 0);
    std::int32_t lState = 0, mState = 0, dState = 0;
    for (std::size_t i = lmds.size(); i-- > 0;) {
        pushValue(dTable, kDStates, dState, symbols[i][2], lmds[i].distance, kDBaseValue, kDExtraBits,
                  lmdWriter);
        pushValue(mTable, kMStates, mState, symbols[i][1], lmds[i].length, kMBaseValue, kMExtraBits,
                  lmdWriter);
        pushValue(lTable, kLStates, lState, symbols[i][0], lmds[i].literals, kLBaseValue, kLExtraBits,
                  lmdWriter);
    }
    const int lmdBits = lmdWriter.finish();

    fse::BitWriter frequencyWriter;
    for (const std::uint16_t frequency : frequencies) {
        const FrequencyCode code = frequencyCodeOf(frequency);
        frequencyWriter.push(code.bits, code.length);
    }
    frequencyWriter.finishBytes();
    const std::vector<std::uint8_t>& frequencyBytes = frequencyWriter.bytes();

    const std::uint64_t headerSize = kV2FixedHeaderSize + frequencyBytes.size();
    std::array<std::uint8_t, kV2FixedHeaderSize> header{};
    binary::storeLE32(header.data(), kCompressedV2Magic);
    binary::storeLE32(header.data() + 4, rawBytes);
    binary::storeLE64(header.data() + 8,
                      std::uint64_t(literals.size()) | std::uint64_t(literalWriter.bytes().size()) << 20 |
                          std::uint64_t(lmds.size()) << 40 | std::uint64_t(literalBits + 7) << 60);
    binary::storeLE64(header.data() + 16,
                      std::uint64_t(literalState[0]) | std::uint64_t(literalState[1]) << 10 |
                          std::uint64_t(literalState[2]) << 20 | std::uint64_t(literalState[3]) << 30 |
                          std::uint64_t(lmdWriter.bytes().size()) << 40 | std::uint64_t(lmdBits + 7) << 60);
    binary::storeLE64(header.data() + 24, headerSize | std::uint64_t(lState) << 32 |
                                              std::uint64_t(mState) << 42 | std::uint64_t(dState) << 52);
    out.append(reinterpret_cast<const char*>(header.data()), qsizetype(header.size()));
    out.append(reinterpret_cast<const char*>(frequencyBytes.data()), qsizetype(frequencyBytes.size()));
    out.append(reinterpret_cast<const char*>(literalWriter.bytes().data()),
               qsizetype(literalWriter.bytes().size()));
    out.append(reinterpret_cast<const char*>(lmdWriter.bytes().data()), qsizetype(lmdWriter.bytes().size()));
}

// Cuts the parse into blocks no decoder's buffers overflow on, splitting literal runs and
// copies longer than one triple can code.
void writeBlocks(const std::uint8_t* data, const std::vector<Sequence>& sequences, QByteArray& out) {
    std::vector<LMD> lmds;
    std::vector<std::uint8_t> literals;
    std::uint32_t blockDistance = 0; // what D 0 means to the decoder within this block
    constexpr std::size_t kLiteralLimit = kMaxLiteralsPerBlock - 4;

    const auto flush = [&] {
        if (lmds.empty())
            return;
        writeBlock(lmds, std::move(literals), out);
        lmds.clear();
        literals.clear();
        blockDistance = 0;
    };
    const auto add = [&](std::uint32_t literalCount, const std::uint8_t* literalBytes, std::uint32_t length,
                         std::uint32_t distance) {
        if (lmds.size() == kMaxMatchesPerBlock || literals.size() + literalCount > kLiteralLimit)
            flush();
        LMD lmd{literalCount, length, distance};
        if (length == 0) {
            // A copy-less triple still codes a distance: repeat the last one, or name the
            // nearest byte, which its own literals always provide.
            lmd.distance = blockDistance != 0 ? 0 : 1;
        } else if (distance == blockDistance) {
            lmd.distance = 0;
        }
        if (lmd.distance != 0)
            blockDistance = lmd.distance;
        literals.insert(literals.end(), literalBytes, literalBytes + literalCount);
        lmds.push_back(lmd);
    };

    std::size_t position = 0;
    for (const Sequence& sequence : sequences) {
        std::uint32_t literalCount = sequence.literals;
        while (literalCount > std::uint32_t(kMaxLValue) || (sequence.length == 0 && literalCount > 0)) {
            const std::uint32_t run = std::min(literalCount, std::uint32_t(kMaxLValue));
            add(run, data + position, 0, 0);
            position += run;
            literalCount -= run;
        }
        std::uint32_t length = sequence.length;
        if (length == 0)
            continue;
        std::uint32_t first = std::min(length, std::uint32_t(kMaxMValue));
        add(literalCount, data + position, first, sequence.distance);
        position += literalCount + first;
        length -= first;
        while (length > 0) {
            const std::uint32_t piece = std::min(length, std::uint32_t(kMaxMValue));
            add(0, nullptr, piece, sequence.distance);
            position += piece;
            length -= piece;
        }
    }
    flush();
}

} // namespace

std::optional<QByteArray> encode(std::span<const std::byte> input) {
    if (input.empty())
        return std::nullopt;
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    QByteArray out;
    out.reserve(qsizetype(input.size() / 2 + 1024));
    writeBlocks(data, parse(data, input.size()), out);
    std::array<std::uint8_t, 4> end{};
    binary::storeLE32(end.data(), kEndOfStreamMagic);
    out.append(reinterpret_cast<const char*>(end.data()), 4);
    if (std::size_t(out.size()) >= input.size())
        return std::nullopt;
    return out;
}

} // namespace vantle::platform::lzfse
