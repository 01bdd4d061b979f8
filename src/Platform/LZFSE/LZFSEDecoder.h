#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <span>

namespace vantle::platform::lzfse {

struct DecodeResult {
    QByteArray bytes; // the decoded data; empty on failure
    QString error;    // what was wrong and at which input offset; empty on success
    bool succeeded() const { return error.isEmpty(); }
};

// Decodes one LZFSE stream: any sequence of stored ("bvx-"), LZVN ("bvxn") and LZFSE ("bvx1",
// "bvx2") blocks up to the end-of-stream block ("bvx$"); bytes after that block are ignored.
// Decoding stops with an error, never a partial result, when the stream is corrupt or truncated
// or would decode to more than `maxOutput` bytes (a disk-image chunk knows its size). Safe on
// any input and from any thread.
DecodeResult decode(std::span<const std::byte> stream, std::size_t maxOutput);

} // namespace vantle::platform::lzfse
