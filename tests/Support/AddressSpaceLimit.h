#pragma once

#include <functional>

namespace vantle::test {

// For the body of a death test: gives the process `moreBytes` of address space beyond what it
// maps now (RLIMIT_AS), runs `body` and exits with what it answers, so that work which would
// need far more memory fails in the child instead of taking the machine's. Exits with 2 when
// the limit cannot be set.
[[noreturn]] void exitWithinAddressSpace(long moreBytes, const std::function<int()>& body);

} // namespace vantle::test
