#pragma once

#include "Platform/LZFSE/OutputWindow.h"

#include <QString>
#include <span>

namespace vantle::platform::lzfse::LZVNDecoder {

// Decodes the payload of one LZVN block into `output` up to `output.end`. Returns an empty text
// on success, else what was wrong and where in the payload.
QString decode(std::span<const std::uint8_t> payload, OutputWindow& output);

} // namespace vantle::platform::lzfse::LZVNDecoder
