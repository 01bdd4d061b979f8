// libFuzzer entry for the LZFSE decoder: any input must decode or fail cleanly, within the
// output limit, and a failure never hands out a part.
#include "Platform/LZFSE/LZFSEDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kMaxOutput = 1 << 20;
    const auto result = vantle::platform::lzfse::decode(std::as_bytes(std::span(data, size)), kMaxOutput);
    if (std::size_t(result.bytes.size()) > kMaxOutput || (!result.succeeded() && !result.bytes.isEmpty()))
        std::abort();
    return 0;
}
