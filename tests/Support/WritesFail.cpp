#include "Support/WritesFail.h"

#include <csignal>

namespace vantle::test {

WritesFail::WritesFail(rlim_t maxBytes) {
    // Without this the kernel ends the process at the first write past the limit.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    const rlimit limit{maxBytes, m_previous.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

WritesFail::~WritesFail() {
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace vantle::test
