#pragma once

#include <QByteArray>
#include <cstddef>
#include <optional>
#include <span>

namespace vantle::platform::lzfse {

// Compresses `input` into one complete LZFSE stream of finite-state-entropy coded blocks
// ("bvx2") ended by the end-of-stream block. Returns nothing when the stream would not be
// smaller than the input (incompressible or empty data): the caller then keeps the bytes as they
// are. Stored blocks are never written, since a widely used decoder rejects them. Keeps no state
// between calls, so chunks may be compressed on all cores at once.
std::optional<QByteArray> encode(std::span<const std::byte> input);

} // namespace vantle::platform::lzfse
