#include "Platform/LZFSE/LZFSEDecoder.h"

#include "Platform/LZFSE/BlockFormat.h"
#include "Platform/LZFSE/FiniteStateEntropy.h"
#include "Platform/LZFSE/LZVNDecoder.h"
#include "Platform/LZFSE/OutputWindow.h"

#include <array>
#include <vector>

namespace vantle::platform::lzfse {
namespace {

using namespace format;

// The fields of a v1 or v2 block header once unpacked.
struct CompressedBlockHeader {
    std::uint32_t rawBytes = 0;
    std::uint32_t literalCount = 0;
    std::uint32_t matchCount = 0;
    std::uint32_t literalPayloadBytes = 0;
    std::uint32_t lmdPayloadBytes = 0;
    std::int32_t literalBits = 0;
    std::int32_t lmdBits = 0;
    std::array<std::uint32_t, 4> literalStates{};
    std::uint32_t lState = 0, mState = 0, dState = 0;
    std::size_t headerSize = 0;
    std::array<std::uint16_t, frequencyCount> frequencies{};
};

class StreamDecoder {
public:
    StreamDecoder(std::span<const std::uint8_t> input, std::size_t maxOutput)
        : input(input), maxOutput(maxOutput) {}

    DecodeResult run() {
        DecodeResult result;
        std::size_t at = 0;
        while (true) {
            if (input.size() - at < 4) {
                result.error =
                    QStringLiteral("LZFSE stream ends at byte %1 without its end-of-stream block").arg(at);
                break;
            }
            const std::uint32_t magic = readLE32(input.data() + at);
            blockStart = at;
            QString error;
            if (magic == endOfStreamMagic) {
                output.resize(qsizetype(window.position));
                result.bytes = std::move(output);
                return result;
            } else if (magic == uncompressedMagic) {
                error = storedBlock(at);
            } else if (magic == lzvnMagic) {
                error = lzvnBlock(at);
            } else if (magic == compressedV1Magic || magic == compressedV2Magic) {
                CompressedBlockHeader header;
                error = magic == compressedV1Magic ? readV1Header(header) : readV2Header(header);
                if (error.isEmpty())
                    error = compressedBlock(header, at);
            } else {
                error = QStringLiteral("unknown block magic 0x%1").arg(magic, 8, 16, QLatin1Char('0'));
            }
            if (!error.isEmpty()) {
                result.error = QStringLiteral("LZFSE block at byte %1: %2").arg(blockStart).arg(error);
                break;
            }
        }
        return result;
    }

private:
    std::size_t remainingInput(std::size_t at) const { return input.size() - at; }

    // Makes room for a block's output after checking it against the caller's limit.
    QString beginBlockOutput(std::uint32_t rawBytes) {
        if (rawBytes > maxOutput - window.position)
            return QStringLiteral("decoded size exceeds the expected %1 bytes").arg(maxOutput);
        output.resize(qsizetype(window.position + rawBytes));
        window.base = reinterpret_cast<std::uint8_t*>(output.data());
        window.end = window.position + rawBytes;
        return {};
    }

    QString storedBlock(std::size_t& at) {
        if (remainingInput(at) < uncompressedHeaderSize)
            return QStringLiteral("header runs past the end of the input");
        const std::uint32_t rawBytes = readLE32(input.data() + at + 4);
        if (rawBytes > remainingInput(at) - uncompressedHeaderSize)
            return QStringLiteral("stored data runs past the end of the input");
        if (QString error = beginBlockOutput(rawBytes); !error.isEmpty())
            return error;
        window.copyLiterals(input.data() + at + uncompressedHeaderSize, rawBytes);
        at += uncompressedHeaderSize + rawBytes;
        return {};
    }

    QString lzvnBlock(std::size_t& at) {
        if (remainingInput(at) < lzvnHeaderSize)
            return QStringLiteral("header runs past the end of the input");
        const std::uint32_t rawBytes = readLE32(input.data() + at + 4);
        const std::uint32_t payloadBytes = readLE32(input.data() + at + 8);
        if (payloadBytes > remainingInput(at) - lzvnHeaderSize)
            return QStringLiteral("LZVN payload runs past the end of the input");
        // No opcode expands one byte into more than 136, so a larger size is a lie that would
        // only make us allocate.
        if (std::uint64_t(rawBytes) > std::uint64_t(payloadBytes) * 136)
            return QStringLiteral("LZVN block claims %1 bytes from a %2-byte payload")
                .arg(rawBytes)
                .arg(payloadBytes);
        if (QString error = beginBlockOutput(rawBytes); !error.isEmpty())
            return error;
        if (QString error = LZVNDecoder::decode(input.subspan(at + lzvnHeaderSize, payloadBytes), window);
            !error.isEmpty())
            return error;
        if (window.position != window.end)
            return QStringLiteral("LZVN data decodes to fewer bytes than its header says");
        at += lzvnHeaderSize + payloadBytes;
        return {};
    }

    QString readV1Header(CompressedBlockHeader& header) {
        if (remainingInput(blockStart) < v1HeaderSize)
            return QStringLiteral("header runs past the end of the input");
        const std::uint8_t* p = input.data() + blockStart;
        header.rawBytes = readLE32(p + 4);
        const std::uint32_t payloadBytes = readLE32(p + 8);
        header.literalCount = readLE32(p + 12);
        header.matchCount = readLE32(p + 16);
        header.literalPayloadBytes = readLE32(p + 20);
        header.lmdPayloadBytes = readLE32(p + 24);
        header.literalBits = std::int32_t(readLE32(p + 28));
        for (int i = 0; i < 4; ++i)
            header.literalStates[std::size_t(i)] = readLE16(p + 32 + 2 * i);
        header.lmdBits = std::int32_t(readLE32(p + 40));
        header.lState = readLE16(p + 44);
        header.mState = readLE16(p + 46);
        header.dState = readLE16(p + 48);
        for (int i = 0; i < frequencyCount; ++i)
            header.frequencies[std::size_t(i)] = readLE16(p + 50 + 2 * i);
        header.headerSize = v1HeaderSize;
        if (std::uint64_t(header.literalPayloadBytes) + header.lmdPayloadBytes != payloadBytes)
            return QStringLiteral("payload size disagrees with its parts");
        return {};
    }

    QString readV2Header(CompressedBlockHeader& header) {
        if (remainingInput(blockStart) < v2FixedHeaderSize)
            return QStringLiteral("header runs past the end of the input");
        const std::uint8_t* p = input.data() + blockStart;
        header.rawBytes = readLE32(p + 4);
        const std::uint64_t fields0 = readLE64(p + 8);
        const std::uint64_t fields1 = readLE64(p + 16);
        const std::uint64_t fields2 = readLE64(p + 24);
        const auto field = [](std::uint64_t packed, int offset, int width) {
            return std::uint32_t((packed >> offset) & ((std::uint64_t(1) << width) - 1));
        };
        header.literalCount = field(fields0, 0, 20);
        header.literalPayloadBytes = field(fields0, 20, 20);
        header.matchCount = field(fields0, 40, 20);
        header.literalBits = std::int32_t(field(fields0, 60, 3)) - 7;
        for (int i = 0; i < 4; ++i)
            header.literalStates[std::size_t(i)] = field(fields1, 10 * i, 10);
        header.lmdPayloadBytes = field(fields1, 40, 20);
        header.lmdBits = std::int32_t(field(fields1, 60, 3)) - 7;
        header.headerSize = field(fields2, 0, 32);
        header.lState = field(fields2, 32, 10);
        header.mState = field(fields2, 42, 10);
        header.dState = field(fields2, 52, 10);

        if (header.headerSize < v2FixedHeaderSize || header.headerSize > remainingInput(blockStart))
            return QStringLiteral("header size %1 is out of range").arg(header.headerSize);
        // A header without frequency tables leaves them all zero; a block that codes anything
        // with them then fails below.
        if (header.headerSize == v2FixedHeaderSize)
            return {};
        // The frequencies follow as prefix codes, least significant bit first, and fill the
        // header exactly.
        const std::uint8_t* codes = p + v2FixedHeaderSize;
        const std::uint8_t* codesEnd = p + header.headerSize;
        std::uint32_t accumulator = 0;
        int available = 0;
        for (std::uint16_t& frequency : header.frequencies) {
            while (codes < codesEnd && available + 8 <= 32) {
                accumulator |= std::uint32_t(*codes++) << available;
                available += 8;
            }
            int length = 0;
            frequency = std::uint16_t(frequencyFromBits(accumulator, length));
            if (length > available)
                return QStringLiteral("frequency tables run past the header");
            accumulator >>= length;
            available -= length;
        }
        if (codes != codesEnd || available >= 8)
            return QStringLiteral("frequency tables do not fill the header");
        return {};
    }

    QString compressedBlock(const CompressedBlockHeader& header, std::size_t& at) {
        const std::uint64_t payloadStart = blockStart + header.headerSize;
        const std::uint64_t literalEnd = payloadStart + header.literalPayloadBytes;
        const std::uint64_t blockEnd = literalEnd + header.lmdPayloadBytes;
        if (blockEnd > input.size())
            return QStringLiteral("payload runs past the end of the input");
        if (header.literalCount > maxLiteralsPerBlock)
            return QStringLiteral("%1 literals exceed the block limit").arg(header.literalCount);
        if (header.matchCount > maxMatchesPerBlock)
            return QStringLiteral("%1 matches exceed the block limit").arg(header.matchCount);
        if (std::uint64_t(header.rawBytes) > std::uint64_t(header.matchCount) * (maxLValue + maxMValue))
            return QStringLiteral("block claims %1 bytes from %2 matches")
                .arg(header.rawBytes)
                .arg(header.matchCount);
        if (QString error = beginBlockOutput(header.rawBytes); !error.isEmpty())
            return error;

        const std::span<const std::uint16_t> frequencies(header.frequencies);
        const auto lFrequencies = frequencies.subspan(0, lSymbols);
        const auto mFrequencies = frequencies.subspan(lSymbols, mSymbols);
        const auto dFrequencies = frequencies.subspan(lSymbols + mSymbols, dSymbols);
        const auto literalFrequencies = frequencies.subspan(lSymbols + mSymbols + dSymbols, literalSymbols);

        // Literals come four at a time, one state each, so a block holds a multiple of four.
        const std::size_t literalSlots = (std::size_t(header.literalCount) + 3) & ~std::size_t(3);
        literals.assign(literalSlots + literalSlack, 0);
        if (literalSlots > 0) {
            if (!fse::buildDecoderTable(literalStates, literalFrequencies, {}, {}, literalTable))
                return QStringLiteral("literal frequencies do not add up");
            std::array<std::int32_t, 4> states{};
            for (std::size_t i = 0; i < 4; ++i) {
                if (header.literalStates[i] >= std::uint32_t(literalStates))
                    return QStringLiteral("literal state out of range");
                states[i] = std::int32_t(header.literalStates[i]);
            }
            fse::BackwardBitReader reader;
            if (!reader.start(input.data(), input.data() + literalEnd, header.literalBits))
                return QStringLiteral("literal bit stream is malformed");
            for (std::size_t i = 0; i < literalSlots; i += 4) {
                reader.refill();
                for (std::size_t lane = 0; lane < 4; ++lane)
                    literals[i + lane] = fse::decodeSymbol(literalTable, states[lane], reader);
            }
            if (reader.failed)
                return QStringLiteral("literal bit stream ends early");
        }

        if (header.matchCount > 0) {
            if (!fse::buildDecoderTable(lStates, lFrequencies, lExtraBits, lBaseValue, lTable) ||
                !fse::buildDecoderTable(mStates, mFrequencies, mExtraBits, mBaseValue, mTable) ||
                !fse::buildDecoderTable(dStates, dFrequencies, dExtraBits, dBaseValue, dTable))
                return QStringLiteral("match frequencies do not add up");
            if (header.lState >= std::uint32_t(lStates) || header.mState >= std::uint32_t(mStates) ||
                header.dState >= std::uint32_t(dStates))
                return QStringLiteral("match state out of range");
            std::int32_t lState = std::int32_t(header.lState);
            std::int32_t mState = std::int32_t(header.mState);
            std::int32_t dState = std::int32_t(header.dState);
            fse::BackwardBitReader reader;
            if (!reader.start(input.data(), input.data() + blockEnd, header.lmdBits))
                return QStringLiteral("match bit stream is malformed");

            std::size_t literalAt = 0;
            for (std::uint32_t match = 0; match < header.matchCount; ++match) {
                reader.refill();
                const std::size_t literalCount = std::size_t(fse::decodeValue(lTable, lState, reader));
                const std::size_t length = std::size_t(fse::decodeValue(mTable, mState, reader));
                const std::size_t newDistance = std::size_t(fse::decodeValue(dTable, dState, reader));
                if (reader.failed)
                    return QStringLiteral("match bit stream ends early");
                // A distance of 0 repeats the previous one.
                if (newDistance != 0)
                    distance = newDistance;
                if (literalCount > literalSlots - literalAt)
                    return QStringLiteral("match %1 uses more literals than the block holds").arg(match);
                if (!window.copyLiterals(literals.data() + literalAt, literalCount, literalSlack))
                    return QStringLiteral("match %1 writes past the block's size").arg(match);
                literalAt += literalCount;
                if (length > 0 && (distance == 0 || distance > window.position))
                    return QStringLiteral("match %1 reaches before the start of the output").arg(match);
                if (!window.copyMatch(distance, length))
                    return QStringLiteral("match %1 writes past the block's size").arg(match);
            }
        }
        if (window.position != window.end)
            return QStringLiteral("decodes to %1 bytes where its header says %2")
                .arg(window.position - (window.end - header.rawBytes))
                .arg(header.rawBytes);
        at = std::size_t(blockEnd);
        return {};
    }

    std::span<const std::uint8_t> input;
    std::size_t maxOutput;
    std::size_t blockStart = 0;
    QByteArray output;
    OutputWindow window;
    std::size_t distance = 0;           // the last match distance, which LZFSE blocks may repeat
    std::vector<std::uint8_t> literals; // with `literalSlack` spare bytes at the end
    static constexpr std::size_t literalSlack = 16;
    std::vector<fse::DecoderEntry> literalTable, lTable, mTable, dTable;
};

} // namespace

DecodeResult decode(std::span<const std::byte> stream, std::size_t maxOutput) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(stream.data()),
                                              stream.size());
    return StreamDecoder(bytes, maxOutput).run();
}

} // namespace vantle::platform::lzfse
