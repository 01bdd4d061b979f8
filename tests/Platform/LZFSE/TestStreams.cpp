#include "TestStreams.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/LZFSE/BlockFormat.h"
#include "Platform/LZFSE/FiniteStateEntropy.h"

#include <QtEndian>
#include <array>

namespace vantle::platform::lzfse::testing {
namespace {

using namespace format;

std::array<quint16, kFrequencyCount> uniformFrequencies(const UniformBlock& block) {
    std::array<quint16, kFrequencyCount> frequencies{};
    frequencies[1] = block.lFrequency;                 // L = 1
    frequencies[kLSymbols + 15] = kMStates;            // M = 15
    frequencies[kLSymbols + kMSymbols + 1] = kDStates; // D = 1
    frequencies[kLSymbols + kMSymbols + kDSymbols + quint8(block.literal)] = kLiteralStates;
    return frequencies;
}

// The match stream opens with 8 zero bytes; with no bits to carry, that is all of it.
const QByteArray kEmptyMatchStream(8, '\0');

} // namespace

QByteArray storedBlock(const QByteArray& raw) {
    QByteArray block = "bvx-";
    binary::appendLE32(block, quint32(raw.size()));
    return block + raw;
}

QByteArray lzvnBlock(quint32 rawBytes, const QByteArray& payload) {
    QByteArray block = "bvxn";
    binary::appendLE32(block, rawBytes);
    binary::appendLE32(block, quint32(payload.size()));
    return block + payload;
}

QByteArray endOfStream() {
    return QByteArrayLiteral("bvx$");
}

QByteArray lzvnEnd() {
    return QByteArray("\x06\0\0\0\0\0\0\0", 8);
}

QByteArray lzvnOpcodeTour() {
    QByteArray ops;
    ops += QByteArray("\xE5", 1) + "hello";                    // small literal run
    ops += QByteArray("\xE0\x04", 2) + "abcdefghijklmnopqrst"; // large literal run (16 + 4)
    ops += QByteArray("\x88\x1B", 2) + "XY";                   // 2 literals, copy 4 from 27 back
    ops += QByteArray("\x0E", 1);                              // nop
    ops += QByteArray("\xAC\x6D\x00", 3) + "Z"; // medium distance: 1 literal, copy 20 from 27 back
    ops += QByteArray("\x17\x34\x00", 3);       // large distance: copy 5 from 52 back
    ops += QByteArray("\x46", 1) + "!";         // previous distance: 1 literal, copy 3
    ops += QByteArray("\x16", 1);               // nop
    ops += QByteArray("\xF4", 1);               // small match: copy 4, previous distance
    ops += QByteArray("\xF0\x02", 2);           // large match: copy 18, previous distance
    ops += QByteArray("\x08\x01", 2);           // copy 4 from 1 back, overlapping itself
    return ops + lzvnEnd();
}

QByteArray lzvnOpcodeTourOutput() {
    return "helloabcdefghijklmnopqrstXYhellZabcdefghijklmnopqrsthello!bcdefghijklmnopqrstXYhellllll";
}

QByteArray UniformBlock::decoded() const {
    QByteArray bytes;
    for (quint32 i = 0; i < matches; ++i)
        bytes.append(QByteArray(16, literal));
    return bytes;
}

QByteArray UniformBlock::v2() const {
    fse::BitWriter codes;
    for (const quint16 frequency : uniformFrequencies(*this)) {
        const FrequencyCode code = frequencyCodeOf(frequency);
        codes.push(code.bits, code.length);
    }
    codes.finishBytes();
    const quint64 headerSize =
        quint64(qint64(kV2FixedHeaderSize + codes.bytes().size()) + headerSizeAdjustment);
    const quint64 literals = literalCount ? literalCount : matches;

    QByteArray block = "bvx2";
    binary::appendLE32(block, matches * 16);
    // No literal bits and no match bits: both bit counts are 0, stored as 0 + 7.
    binary::appendLE64(block, literals | quint64(0) << 20 | quint64(matches) << 40 | quint64(7) << 60);
    binary::appendLE64(block, quint64(kEmptyMatchStream.size()) << 40 | quint64(7) << 60);
    binary::appendLE64(block, headerSize | quint64(lState) << 32);
    block.append(reinterpret_cast<const char*>(codes.bytes().data()), qsizetype(codes.bytes().size()));
    return block + kEmptyMatchStream;
}

QByteArray UniformBlock::v1() const {
    QByteArray block(qsizetype(kV1HeaderSize), '\0');
    char* p = block.data();
    qToLittleEndian(kCompressedV1Magic, p);
    qToLittleEndian(quint32(matches * 16), p + 4);
    qToLittleEndian(quint32(kEmptyMatchStream.size()), p + 8); // payload
    qToLittleEndian(quint32(literalCount ? literalCount : matches), p + 12);
    qToLittleEndian(matches, p + 16);
    qToLittleEndian(quint32(0), p + 20);                        // literal payload
    qToLittleEndian(quint32(kEmptyMatchStream.size()), p + 24); // match payload
    qToLittleEndian(quint16(lState), p + 44);
    const auto frequencies = uniformFrequencies(*this);
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        qToLittleEndian(frequencies[i], p + 50 + 2 * i);
    return block + kEmptyMatchStream;
}

} // namespace vantle::platform::lzfse::testing
