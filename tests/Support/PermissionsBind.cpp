#include "Support/PermissionsBind.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vantle::test {

namespace {

// The capabilities that let the superuser past a folder's or file's permissions.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// The raw system calls: glibc has no wrapper, and libcap is no dependency of ours for one test aid.
bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

PermissionsBind::PermissionsBind() {
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false)) {
        m_holds = ::geteuid() != 0;
        return;
    }
    m_effective = data[0].effective;
    if ((m_effective & kOverrides) == 0)
        return;
    data[0].effective &= ~kOverrides;
    m_restore = capabilities(data, true);
    m_holds = m_restore;
}

PermissionsBind::~PermissionsBind() {
    if (!m_restore)
        return;
    __user_cap_data_struct data[2]{};
    if (capabilities(data, false)) {
        data[0].effective = m_effective;
        capabilities(data, true);
    }
}

} // namespace vantle::test
