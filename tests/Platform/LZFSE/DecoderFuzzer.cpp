// libFuzzer entry: any input must decode or fail cleanly, within the output limit.
#include "Platform/LZFSE/LZFSEDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t maxOutput = 1 << 20;
    const auto result = vantle::platform::lzfse::decode(std::as_bytes(std::span(data, size)), maxOutput);
    if (std::size_t(result.bytes.size()) > maxOutput || (!result.succeeded() && !result.bytes.isEmpty()))
        std::abort();
    return 0;
}
