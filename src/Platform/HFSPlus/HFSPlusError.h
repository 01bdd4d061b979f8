#pragma once

#include "Platform/Error.h"
#include "Platform/Localization.h"

#include <cerrno>
#include <cstring>

namespace vantle::platform::hfsplus {

// A volume that cannot be written or read: the message says what was wrong and where.
class HFSPlusError : public Error {
public:
    using Error::Error;

    // Bytes of a volume that contradict each other or the volume's size; `what` says which.
    static HFSPlusError damaged(const QString& what) {
        return HFSPlusError(localized("The volume is damaged: %1.").arg(what));
    }
    // A system call on `path` that failed: `what` names the action, errno the reason.
    static HFSPlusError system(const QString& what, const QString& path) {
        return HFSPlusError(
            localized("%1 “%2”: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
    }
};

} // namespace vantle::platform::hfsplus
