/*
 * Reads the mapped size in pages, caps the address space a given amount above it, and exits with
 * the body's answer.
 */
#include "Support/AddressSpaceLimit.h"

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace vantle::test {

void exitWithinAddressSpace(long moreBytes, const std::function<int()>& body) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    rlimit limit{};
    // With 1,000 pages of 4,096 bytes, the limit is 4,096,000 plus moreBytes.
    limit.rlim_cur = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(moreBytes);
    limit.rlim_max = RLIM_INFINITY;
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(2);
    std::_Exit(body());
}

} // namespace vantle::test
