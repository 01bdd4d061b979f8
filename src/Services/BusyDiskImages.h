#pragma once

#include <QSet>
#include <QString>
#include <mutex>

namespace vantle {

// The disk images of this process that a job is writing or reading right now (signing, stapling,
// notarizing), by canonical path, so that no second job, export or validation of the same file
// starts meanwhile: two writers would corrupt the image, and a reader would see half of it. Safe
// from any thread.
class BusyDiskImages {
public:
    BusyDiskImages() = default;
    BusyDiskImages(const BusyDiskImages&) = delete;
    BusyDiskImages& operator=(const BusyDiskImages&) = delete;

    // The process's list.
    static BusyDiskImages& shared();

    // Marks the file busy; false (and nothing changes) when it already is.
    bool claim(const QString& path);
    // The job on the file has ended.
    void release(const QString& path);
    bool isBusy(const QString& path) const;

    // The message of a refused start, naming the file.
    static QString refusal(const QString& path);

private:
    mutable std::mutex m_mutex;
    QSet<QString> m_paths;
};

} // namespace vantle
