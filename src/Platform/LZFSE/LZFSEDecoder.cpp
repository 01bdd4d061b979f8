/*
 * Decodes an LZFSE stream block by block into one growing output buffer. The run() loop reads each
 * block's magic and hands the block to a method that checks its sizes against the input, reserves
 * its output through beginBlockOutput(), decodes it and moves the input offset past it. Compressed
 * blocks first have either header version unpacked into one common struct, then their literals are
 * decoded in full before the matches that consume them. The output window and the last match
 * distance carry over from block to block, so blocks must be decoded in stream order. An empty
 * error string means success throughout; the first error ends the decoding.
 */
#include "Platform/LZFSE/LZFSEDecoder.h"

#include "Platform/Binary/ByteReader.h"
#include "Platform/LZFSE/BlockFormat.h"
#include "Platform/LZFSE/FiniteStateEntropy.h"
#include "Platform/LZFSE/LZVNDecoder.h"
#include "Platform/LZFSE/OutputWindow.h"

#include <array>
#include <optional>
#include <vector>

namespace vantle::platform::lzfse {
namespace {

using namespace format;

const QString kHeaderPastTheEnd = QStringLiteral("header runs past the end of the input");

// The fields of a v1 or v2 block header once unpacked.
struct CompressedBlockHeader {
    // Size of the block once decoded; compressedBlock() requires the matches to produce exactly
    // this many bytes.
    std::uint32_t rawBytes = 0;
    // The literal stream and the L, M, D stream: symbol counts, payload sizes, and the unused
    // bits of each payload's last byte (0 … -7).
    std::uint32_t literalCount = 0, matchCount = 0;
    std::uint32_t literalPayloadBytes = 0, lmdPayloadBytes = 0;
    std::int32_t literalBits = 0, lmdBits = 0;
    // The states the decoder starts from, one for each of the four interleaved literal lanes. They
    // index the tables directly, so compressedBlock() checks their range before use.
    std::array<std::uint32_t, 4> literalStates{};
    std::uint32_t lState = 0, mState = 0, dState = 0;
    // Distance from the block's magic to its literal payload: fixed for v1, stored in the header
    // for v2.
    std::size_t headerSize = 0;
    // All four tables back to back: L at 0, M at 20, D at 40 and literals at 104, for 360 entries.
    std::array<std::uint16_t, kFrequencyCount> frequencies{};
};

class StreamDecoder {
public:
    // Keeps only a view of the input, whose bytes must stay alive until run() returns.
    StreamDecoder(std::span<const std::uint8_t> input, std::size_t maxOutput)
        : m_input(input), m_maxOutput(maxOutput) {}

    DecodeResult run() {
        DecodeResult result;
        std::size_t at = 0;
        while (true) {
            // The subtraction cannot wrap, because a block moves `at` only after its full extent
            // was checked against the input.
            if (m_input.size() - at < 4) {
                result.error =
                    QStringLiteral("LZFSE stream ends at byte %1 without its end-of-stream block").arg(at);
                break;
            }
            const std::uint32_t magic = binary::loadLE32(m_input.data() + at);
            // The header readers and the error message below need the start of the block, whereas
            // `at` moves on once a block succeeds.
            m_blockStart = at;
            QString error;
            if (magic == kEndOfStreamMagic) {
                // Reached only after every earlier block filled its reserved output. A stream that
                // holds just this magic decodes to zero bytes, and input after the magic is not
                // looked at.
                m_output.resize(qsizetype(m_window.position));
                result.bytes = std::move(m_output);
                return result;
            } else if (magic == kUncompressedMagic) {
                error = storedBlock(at);
            } else if (magic == kLZVNMagic) {
                error = lzvnBlock(at);
            } else if (magic == kCompressedV1Magic || magic == kCompressedV2Magic) {
                CompressedBlockHeader header;
                error = readCompressedHeader(magic, header);
                if (error.isEmpty())
                    error = compressedBlock(header, at);
            } else {
                error = QStringLiteral("unknown block magic 0x%1").arg(magic, 8, 16, QLatin1Char('0'));
            }
            if (!error.isEmpty()) {
                // Only the error is set here: output from the blocks already decoded is not handed
                // to the caller.
                result.error = QStringLiteral("LZFSE block at byte %1: %2").arg(m_blockStart).arg(error);
                break;
            }
        }
        return result;
    }

private:
    std::size_t remainingInput(std::size_t at) const { return m_input.size() - at; }

    // The header of the current block as a little-endian cursor past its magic, or nothing when
    // the input ends before `size` bytes.
    std::optional<binary::ByteReader> headerReader(std::size_t size) const {
        if (remainingInput(m_blockStart) < size)
            return std::nullopt;
        // The reader covers just `size` bytes, magic included, so for v2 the coded frequency
        // tables lie outside it and are read straight from the input.
        binary::ByteReader reader(QByteArrayView(m_input.data() + m_blockStart, qsizetype(size)),
                                  binary::ByteOrder::LittleEndian);
        reader.seek(4);
        return reader;
    }

    // Makes room for a block's m_output after checking it against the caller's limit.
    QString beginBlockOutput(std::uint32_t rawBytes) {
        // Comparing with the room left avoids a sum that could wrap; position never passes the
        // limit, as each earlier block went through this same check.
        if (rawBytes > m_maxOutput - m_window.position)
            return QStringLiteral("decoded size exceeds the expected %1 bytes").arg(m_maxOutput);
        m_output.resize(qsizetype(m_window.position + rawBytes));
        // Resizing may move the buffer, so the base is taken afresh for each block. The position
        // is an offset and stays valid, which keeps the output of earlier blocks reachable for
        // matches.
        m_window.base = reinterpret_cast<std::uint8_t*>(m_output.data());
        m_window.end = m_window.position + rawBytes;
        return {};
    }

    QString storedBlock(std::size_t& at) {
        if (remainingInput(at) < kUncompressedHeaderSize)
            return kHeaderPastTheEnd;
        const std::uint32_t rawBytes = binary::loadLE32(m_input.data() + at + 4);
        // The header was just found to fit, so the subtraction cannot go below zero.
        if (rawBytes > remainingInput(at) - kUncompressedHeaderSize)
            return QStringLiteral("stored data runs past the end of the input");
        if (QString error = beginBlockOutput(rawBytes); !error.isEmpty())
            return error;
        m_window.copyLiterals(m_input.data() + at + kUncompressedHeaderSize, rawBytes);
        at += kUncompressedHeaderSize + rawBytes;
        return {};
    }

    QString lzvnBlock(std::size_t& at) {
        if (remainingInput(at) < kLZVNHeaderSize)
            return kHeaderPastTheEnd;
        const std::uint32_t rawBytes = binary::loadLE32(m_input.data() + at + 4);
        // Unlike a stored block, the payload has its own size, and it is this size that moves the
        // input offset below.
        const std::uint32_t payloadBytes = binary::loadLE32(m_input.data() + at + 8);
        if (payloadBytes > remainingInput(at) - kLZVNHeaderSize)
            return QStringLiteral("LZVN payload runs past the end of the input");
        // No opcode expands one byte into more than 136, so a larger size is a lie that would
        // only make us allocate.
        if (std::uint64_t(rawBytes) > std::uint64_t(payloadBytes) * 136)
            return QStringLiteral("LZVN block claims %1 bytes from a %2-byte payload")
                .arg(rawBytes)
                .arg(payloadBytes);
        if (QString error = beginBlockOutput(rawBytes); !error.isEmpty())
            return error;
        if (QString error =
                LZVNDecoder::decode(m_input.subspan(at + kLZVNHeaderSize, payloadBytes), m_window);
            !error.isEmpty())
            return error;
        // The block's claimed size has already been reserved, so a shortfall would leave bytes in
        // the output that no opcode wrote.
        if (m_window.position != m_window.end)
            return QStringLiteral("LZVN data decodes to fewer bytes than its header says");
        at += kLZVNHeaderSize + payloadBytes;
        return {};
    }

    // Both versions start with the magic and the decoded size; v1 then stores every field
    // plainly, v2 packs them into three 64-bit words and codes the frequency tables.
    QString readCompressedHeader(std::uint32_t magic, CompressedBlockHeader& header) {
        const bool v1 = magic == kCompressedV1Magic;
        // Checking the whole fixed part once lets the field readers below run without a length
        // check for each field.
        std::optional<binary::ByteReader> reader = headerReader(v1 ? kV1HeaderSize : kV2FixedHeaderSize);
        if (!reader)
            return kHeaderPastTheEnd;
        header.rawBytes = reader->nextU32();
        return v1 ? readV1Fields(*reader, header) : readV2Fields(*reader, header);
    }

    QString readV1Fields(binary::ByteReader& reader, CompressedBlockHeader& header) {
        const std::uint32_t payloadBytes = reader.nextU32();
        header.literalCount = reader.nextU32();
        header.matchCount = reader.nextU32();
        header.literalPayloadBytes = reader.nextU32();
        header.lmdPayloadBytes = reader.nextU32();
        // Stored as a full 32-bit value, so it can hold anything; BackwardBitReader::start()
        // rejects what is not between -7 and 0.
        header.literalBits = std::int32_t(reader.nextU32());
        for (std::uint32_t& state : header.literalStates)
            state = reader.nextU16();
        header.lmdBits = std::int32_t(reader.nextU32());
        header.lState = reader.nextU16();
        header.mState = reader.nextU16();
        header.dState = reader.nextU16();
        // The fields up to here take 50 bytes and the 360 frequencies 720, so the last two bytes
        // of the 772-byte header stay unread.
        for (std::uint16_t& frequency : header.frequencies)
            frequency = reader.nextU16();
        header.headerSize = kV1HeaderSize;
        // Summed in 64 bits, since two 32-bit sizes could wrap to a matching total.
        if (std::uint64_t(header.literalPayloadBytes) + header.lmdPayloadBytes != payloadBytes)
            return QStringLiteral("payload size disagrees with its parts");
        return {};
    }

    QString readV2Fields(binary::ByteReader& reader, CompressedBlockHeader& header) {
        const std::uint64_t fields0 = reader.nextU64();
        const std::uint64_t fields1 = reader.nextU64();
        const std::uint64_t fields2 = reader.nextU64();
        // Extracts `width` bits starting at bit `offset`. Widths here reach 32 at most, so the
        // mask is built without shifting by the full 64 bits.
        const auto field = [](std::uint64_t packed, int offset, int width) {
            return std::uint32_t((packed >> offset) & ((std::uint64_t(1) << width) - 1));
        };
        // Twenty bits can express counts up to 1048575, far above the block limits, so
        // compressedBlock() still has to check them.
        header.literalCount = field(fields0, 0, 20);
        header.literalPayloadBytes = field(fields0, 20, 20);
        header.matchCount = field(fields0, 40, 20);
        // The three stored bits are biased by 7: a stored 7 means 0 unused bits and a stored 2
        // means -5, five unused bits.
        header.literalBits = std::int32_t(field(fields0, 60, 3)) - 7;
        for (int i = 0; i < 4; ++i)
            header.literalStates[std::size_t(i)] = field(fields1, 10 * i, 10);
        header.lmdPayloadBytes = field(fields1, 40, 20);
        header.lmdBits = std::int32_t(field(fields1, 60, 3)) - 7;
        header.headerSize = field(fields2, 0, 32);
        // Ten bits allow states up to 1023, while L and M have 64 states and D has 256, hence the
        // range check before decoding.
        header.lState = field(fields2, 32, 10);
        header.mState = field(fields2, 42, 10);
        header.dState = field(fields2, 52, 10);

        // The lower bound keeps the code range below from being negative, the upper one keeps it
        // inside the input.
        if (header.headerSize < kV2FixedHeaderSize || header.headerSize > remainingInput(m_blockStart))
            return QStringLiteral("header size %1 is out of range").arg(header.headerSize);
        // A header without frequency tables leaves them all zero; a block that codes anything
        // with them then fails below.
        if (header.headerSize == kV2FixedHeaderSize)
            return {};
        // The frequencies follow as prefix codes, least significant bit first, and fill the
        // header exactly.
        const std::uint8_t* codes = m_input.data() + m_blockStart + kV2FixedHeaderSize;
        const std::uint8_t* codesEnd = m_input.data() + m_blockStart + header.headerSize;
        std::uint32_t accumulator = 0;
        int available = 0;
        for (std::uint16_t& frequency : header.frequencies) {
            // Tops up to between 25 and 32 bits while bytes remain, enough for the longest code of
            // 14 bits.
            while (codes < codesEnd && available + 8 <= 32) {
                accumulator |= std::uint32_t(*codes++) << available;
                available += 8;
            }
            int length = 0;
            frequency = std::uint16_t(frequencyFromBits(accumulator, length));
            // Bits beyond `available` are zero and can look like part of a code: with one bit
            // left, a 0 reads as the two-bit code of value 0. Only the length shows that the
            // header ran out.
            if (length > available)
                return QStringLiteral("frequency tables run past the header");
            accumulator >>= length;
            available -= length;
        }
        // Surplus bytes may be still unread or already loaded in the accumulator, so both are
        // tested; up to seven leftover bits are padding. If all 360 frequencies are 0, the codes
        // take 720 bits, or 90 bytes, and the header is 122 bytes long.
        if (codes != codesEnd || available >= 8)
            return QStringLiteral("frequency tables do not fill the header");
        return {};
    }

    QString compressedBlock(const CompressedBlockHeader& header, std::size_t& at) {
        // The literal payload follows the header and the L, M, D payload follows that. The offsets
        // are 64-bit so that sizes from the header cannot wrap them.
        const std::uint64_t payloadStart = m_blockStart + header.headerSize;
        const std::uint64_t literalEnd = payloadStart + header.literalPayloadBytes;
        const std::uint64_t blockEnd = literalEnd + header.lmdPayloadBytes;
        if (blockEnd > m_input.size())
            return QStringLiteral("payload runs past the end of the input");
        if (header.literalCount > kMaxLiteralsPerBlock)
            return QStringLiteral("%1 literals exceed the block limit").arg(header.literalCount);
        if (header.matchCount > kMaxMatchesPerBlock)
            return QStringLiteral("%1 matches exceed the block limit").arg(header.matchCount);
        // One match yields at most 315 literals and 2359 copied bytes, 2674 in all. A block with
        // no matches must therefore claim zero bytes, and a false size is refused before output is
        // reserved for it.
        if (std::uint64_t(header.rawBytes) > std::uint64_t(header.matchCount) * (kMaxLValue + kMaxMValue))
            return QStringLiteral("block claims %1 bytes from %2 matches")
                .arg(header.rawBytes)
                .arg(header.matchCount);
        if (QString error = beginBlockOutput(header.rawBytes); !error.isEmpty())
            return error;

        const std::span<const std::uint16_t> frequencies(header.frequencies);
        const auto lFrequencies = frequencies.subspan(0, kLSymbols);
        const auto mFrequencies = frequencies.subspan(kLSymbols, kMSymbols);
        const auto dFrequencies = frequencies.subspan(kLSymbols + kMSymbols, kDSymbols);
        const auto literalFrequencies =
            frequencies.subspan(kLSymbols + kMSymbols + kDSymbols, kLiteralSymbols);

        // Literals come four at a time, one state each, so a block holds a multiple of four.
        const std::size_t literalSlots = (std::size_t(header.literalCount) + 3) & ~std::size_t(3);
        // Rounding up turns 5 literals into 8 slots; the slack comes on top and is announced to
        // copySequence() below. Refilling with zeros also clears what the previous block left.
        m_literals.assign(literalSlots + kLiteralSlack, 0);
        // With no literals the table is not built, so the block may leave its literal frequencies
        // at zero.
        if (literalSlots > 0) {
            if (!fse::buildDecoderTable(kLiteralStates, literalFrequencies, {}, {}, m_literalTable))
                return QStringLiteral("literal frequencies do not add up");
            std::array<std::int32_t, 4> states{};
            for (std::size_t i = 0; i < 4; ++i) {
                // Only the starting states need this check: every table entry leads to a state
                // inside the table, whatever bits are read.
                if (header.literalStates[i] >= std::uint32_t(kLiteralStates))
                    return QStringLiteral("literal state out of range");
                states[i] = std::int32_t(header.literalStates[i]);
            }
            fse::BackwardBitReader reader;
            // The floor is the start of the whole input, not of the payload, because start() loads
            // seven or eight bytes even when the payload is shorter; the header in front supplies
            // the rest.
            if (!reader.start(m_input.data(), m_input.data() + literalEnd, header.literalBits))
                return QStringLiteral("literal bit stream is malformed");
            for (std::size_t i = 0; i < literalSlots; i += 4) {
                // One refill serves all four lanes: a literal state reads at most 10 bits, so four
                // need 40 of the 56 or more that a full refill provides.
                reader.refill();
                for (std::size_t lane = 0; lane < 4; ++lane)
                    m_literals[i + lane] = fse::decodeSymbol(m_literalTable, states[lane], reader);
            }
            // Checking once after the loop is enough, since a failed pull returns 0 and the states
            // stay within the table.
            if (reader.failed())
                return QStringLiteral("literal bit stream ends early");
        }

        if (header.matchCount > 0) {
            if (!fse::buildDecoderTable(kLStates, lFrequencies, kLExtraBits, kLBaseValue, m_lTable) ||
                !fse::buildDecoderTable(kMStates, mFrequencies, kMExtraBits, kMBaseValue, m_mTable) ||
                !fse::buildDecoderTable(kDStates, dFrequencies, kDExtraBits, kDBaseValue, m_dTable))
                return QStringLiteral("match frequencies do not add up");
            if (header.lState >= std::uint32_t(kLStates) || header.mState >= std::uint32_t(kMStates) ||
                header.dState >= std::uint32_t(kDStates))
                return QStringLiteral("match state out of range");
            std::int32_t lState = std::int32_t(header.lState);
            std::int32_t mState = std::int32_t(header.mState);
            std::int32_t dState = std::int32_t(header.dState);
            fse::BackwardBitReader reader;
            // This stream is read backwards from the end of the block, as the literal stream was
            // from its own end.
            if (!reader.start(m_input.data(), m_input.data() + blockEnd, header.lmdBits))
                return QStringLiteral("match bit stream is malformed");

            std::size_t literalAt = 0;
            for (std::uint32_t match = 0; match < header.matchCount; ++match) {
                // Covers one whole match: at most 6 + 8 bits for L, 6 + 11 for M and 8 + 15 for D,
                // 54 in all.
                reader.refill();
                // All three values share one bit stream, so they must be decoded in the order L,
                // M, D.
                const std::size_t literalCount = std::size_t(fse::decodeValue(m_lTable, lState, reader));
                const std::size_t length = std::size_t(fse::decodeValue(m_mTable, mState, reader));
                const std::size_t newDistance = std::size_t(fse::decodeValue(m_dTable, dState, reader));
                // Tested before the values are used, because a failed pull yields made-up zeros
                // that would otherwise be copied as a real match.
                if (reader.failed())
                    return QStringLiteral("match bit stream ends early");
                // A m_distance of 0 repeats the previous one.
                if (newDistance != 0)
                    m_distance = newDistance;
                // The bound is the rounded slot count, so the padding slots count as literals too.
                // Slots left over after the last match are not an error.
                if (literalCount > literalSlots - literalAt)
                    return QStringLiteral("match %1 uses more literals than the block holds").arg(match);
                // A null result means the literals and the match were written; otherwise it is the
                // text that completes the message.
                if (const char* fault = m_window.copySequence(m_literals.data() + literalAt, literalCount,
                                                              kLiteralSlack, m_distance, length))
                    return QStringLiteral("match %1 %2").arg(match).arg(QLatin1String(fault));
                literalAt += literalCount;
            }
        }
        if (m_window.position != m_window.end)
            return QStringLiteral("decodes to %1 bytes where its header says %2")
                .arg(m_window.position - (m_window.end - header.rawBytes))
                .arg(header.rawBytes);
        at = std::size_t(blockEnd);
        return {};
    }

    std::span<const std::uint8_t> m_input;
    std::size_t m_maxOutput;
    // Set by run() for each block and read by the header and payload code to locate its bytes.
    std::size_t m_blockStart = 0;
    QByteArray m_output;
    // Kept for the whole stream; beginBlockOutput() only moves its end and refreshes its base.
    OutputWindow m_window;
    std::size_t m_distance = 0;           // the last match m_distance, which LZFSE blocks may repeat
    std::vector<std::uint8_t> m_literals; // with `kLiteralSlack` spare bytes at the end
    static constexpr std::size_t kLiteralSlack = 16;
    // Held as members so that their storage is reused from block to block; each is rebuilt before
    // it is read.
    std::vector<fse::DecoderEntry> m_literalTable, m_lTable, m_mTable, m_dTable;
};

} // namespace

// The limit is an upper bound on the whole output: a stream that decodes to fewer bytes still
// succeeds, and the caller must compare sizes if it expects an exact one.
DecodeResult decode(std::span<const std::byte> stream, std::size_t maxOutput) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(stream.data()),
                                              stream.size());
    return StreamDecoder(bytes, maxOutput).run();
}

} // namespace vantle::platform::lzfse
