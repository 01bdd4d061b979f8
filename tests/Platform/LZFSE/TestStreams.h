#pragma once

#include <QByteArray>
#include <cstddef>
#include <span>

// Hand-built LZFSE blocks for tests: every block kind, and compressed blocks with chosen header
// fields, so decoders can be checked on streams our encoder never writes.
namespace vantle::platform::lzfse::testing {

inline std::span<const std::byte> bytesOf(const QByteArray& bytes) {
    return std::as_bytes(std::span(bytes.constData(), std::size_t(bytes.size())));
}

QByteArray storedBlock(const QByteArray& raw);
QByteArray lzvnBlock(quint32 rawBytes, const QByteArray& payload);
QByteArray endOfStream();

// The end-of-stream opcode of LZVN data, with the padding encoders write after it.
QByteArray lzvnEnd();
// An LZVN payload using every opcode form, ended, and what it decodes to.
QByteArray lzvnOpcodeTour();
QByteArray lzvnOpcodeTourOutput();

// A compressed block whose bit streams are empty because each table gives one symbol every
// state: `matches` triples of one literal followed by 15 copies of it (16 bytes each).
struct UniformBlock {
    quint32 matches = 32;
    char literal = 'a';
    quint16 lFrequency = 64;         // anything else breaks the table
    quint32 lState = 0;              // 64 and more are out of range
    quint32 literalCount = 0;        // 0: one per match
    qint64 headerSizeAdjustment = 0; // moves the end of the coded frequency tables

    QByteArray decoded() const;
    QByteArray v2() const;
    QByteArray v1() const;
};

} // namespace vantle::platform::lzfse::testing
