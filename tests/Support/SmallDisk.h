#pragma once

#include <QString>

namespace vantle::test {

// A tmpfs of a few megabytes mounted on a folder for the object's lifetime: a disk that really
// fills up, for the "no space left" paths. Only the superuser can mount one; a test without it
// skips.
class SmallDisk {
public:
    // Makes `folder` and mounts a tmpfs of `size` (as mount's option takes it: "1m", "6m") on it.
    SmallDisk(const QString& folder, const QString& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace vantle::test
