#include "Platform/LZFSE/LZVNDecoder.h"

namespace vantle::platform::lzfse::LZVNDecoder {
namespace {

// What an LZVN opcode byte asks for.
enum class Opcode {
    smallDistance,    // LLMMMDDD DDDDDDDD
    mediumDistance,   // 101LLMMM DDDDDDMM DDDDDDDD
    largeDistance,    // LLMMM111 DDDDDDDD DDDDDDDD
    previousDistance, // LLMMM110
    smallLiteral,     // 1110LLLL
    largeLiteral,     // 11100000 LLLLLLLL
    smallMatch,       // 1111MMMM
    largeMatch,       // 11110000 MMMMMMMM
    endOfStream,
    nop,
    undefined,
};

Opcode opcodeOf(std::uint8_t byte) {
    if (byte == 0x06)
        return Opcode::endOfStream;
    if (byte == 0x0E || byte == 0x16)
        return Opcode::nop;
    if ((byte >= 0x70 && byte <= 0x7F) || (byte >= 0xD0 && byte <= 0xDF))
        return Opcode::undefined;
    if (byte >= 0xA0 && byte <= 0xBF)
        return Opcode::mediumDistance;
    if (byte == 0xE0)
        return Opcode::largeLiteral;
    if (byte > 0xE0 && byte <= 0xEF)
        return Opcode::smallLiteral;
    if (byte == 0xF0)
        return Opcode::largeMatch;
    if (byte > 0xF0)
        return Opcode::smallMatch;
    if ((byte & 7) == 7)
        return Opcode::largeDistance;
    if ((byte & 7) == 6)
        // Without literals this form is reserved (end of stream, nops, undefined).
        return byte < 0x40 ? Opcode::undefined : Opcode::previousDistance;
    return Opcode::smallDistance;
}

// Bytes an opcode occupies before its literals.
std::size_t sizeOf(Opcode opcode) {
    switch (opcode) {
    case Opcode::smallDistance:
    case Opcode::largeLiteral:
    case Opcode::largeMatch:
        return 2;
    case Opcode::mediumDistance:
    case Opcode::largeDistance:
        return 3;
    default:
        return 1;
    }
}

} // namespace

QString decode(std::span<const std::uint8_t> payload, OutputWindow& output) {
    std::size_t at = 0;
    std::size_t distance = 0; // no distance yet: a match reusing it is corrupt
    while (true) {
        if (at >= payload.size())
            return QStringLiteral("LZVN data ends without its end-of-stream opcode");
        const std::uint8_t* op = payload.data() + at;
        const Opcode opcode = opcodeOf(op[0]);
        const std::size_t opcodeSize = sizeOf(opcode);
        if (opcodeSize > payload.size() - at)
            return QStringLiteral("LZVN opcode at byte %1 runs past the end of the data").arg(at);

        std::size_t literals = 0;
        std::size_t length = 0;
        switch (opcode) {
        case Opcode::endOfStream:
            return {};
        case Opcode::nop:
            at += 1;
            continue;
        case Opcode::undefined:
            return QStringLiteral("undefined LZVN opcode 0x%1 at byte %2")
                .arg(op[0], 2, 16, QLatin1Char('0'))
                .arg(at);
        case Opcode::smallDistance:
        case Opcode::largeDistance:
        case Opcode::previousDistance:
            // LLMMM…: two bits of literal count and three of match length, then the distance.
            literals = op[0] >> 6;
            length = ((op[0] >> 3) & 7) + 3;
            if (opcode == Opcode::smallDistance)
                distance = std::size_t(op[0] & 7) << 8 | op[1];
            else if (opcode == Opcode::largeDistance)
                distance = std::size_t(op[1]) | std::size_t(op[2]) << 8;
            break;
        case Opcode::mediumDistance:
            literals = (op[0] >> 3) & 3;
            length = (std::size_t(op[0] & 7) << 2 | (op[1] & 3)) + 3;
            distance = std::size_t(op[1] >> 2) | std::size_t(op[2]) << 6;
            break;
        case Opcode::smallLiteral:
            literals = op[0] & 0xF;
            break;
        case Opcode::largeLiteral:
            literals = std::size_t(op[1]) + 16;
            break;
        case Opcode::smallMatch:
            length = op[0] & 0xF;
            break;
        case Opcode::largeMatch:
            length = std::size_t(op[1]) + 16;
            break;
        }
        at += opcodeSize;

        if (literals > payload.size() - at)
            return QStringLiteral("LZVN literals at byte %1 run past the end of the data").arg(at);
        if (const char* fault = output.copySequence(payload.data() + at, literals,
                                                    payload.size() - at - literals, distance, length))
            return QStringLiteral("LZVN opcode before byte %1 %2").arg(at).arg(QLatin1String(fault));
        at += literals;
    }
}

} // namespace vantle::platform::lzfse::LZVNDecoder
