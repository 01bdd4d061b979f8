#pragma once

#include <sys/resource.h>

namespace vantle::test {

// Writes that stop short, as on a full disk, for the lifetime of the object: no file of the
// process may grow past `maxBytes` (RLIMIT_FSIZE), so a write beyond it fails with EFBIG after
// writing what fitted, and the kernel fails it for real, in every layer of the writer. Files
// already larger stay readable. The limit binds the whole process, so the test keeps other
// writers still while it lives.
class WritesFail {
public:
    explicit WritesFail(rlim_t maxBytes = 0);
    ~WritesFail();
    WritesFail(const WritesFail&) = delete;
    WritesFail& operator=(const WritesFail&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace vantle::test
