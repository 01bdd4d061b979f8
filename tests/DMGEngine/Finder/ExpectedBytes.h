#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Expected bytes of the Finder's binary formats, spelled out independently of the engine's own
// encoders: big-endian integers and UTF-16BE text.
namespace vantle::test {

inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

inline QByteArray be16(std::uint16_t value) {
    QByteArray out;
    out.append(char(value >> 8));
    out.append(char(value));
    return out;
}

inline QByteArray be32(std::uint32_t value) {
    return be16(std::uint16_t(value >> 16)) + be16(std::uint16_t(value));
}

inline QByteArray be64(std::uint64_t value) {
    return be32(std::uint32_t(value >> 32)) + be32(std::uint32_t(value));
}

inline QByteArray utf16(const QString& text) {
    QByteArray out;
    for (const QChar unit : text)
        out += be16(unit.unicode());
    return out;
}

} // namespace vantle::test
