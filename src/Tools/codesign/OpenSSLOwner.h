#pragma once

#include <memory>

namespace vantle::codesign {

// Owns an OpenSSL object and frees it with its own free function:
// OpenSSLOwner<TS_RESP, TS_RESP_free>.
template <typename T, void (*Free)(T*)> struct OpenSSLFree {
    void operator()(T* pointer) const { Free(pointer); }
};
template <typename T, void (*Free)(T*)> using OpenSSLOwner = std::unique_ptr<T, OpenSSLFree<T, Free>>;

} // namespace vantle::codesign
