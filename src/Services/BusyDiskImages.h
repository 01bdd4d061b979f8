#pragma once

#include <QSet>
#include <QString>
#include <mutex>

namespace vantle {

// The disk images of this process that a job is writing or reading right now (a build writing its
// output, a validation reading its image, a signing, stapling or notarization), by canonical path,
// so that no second job, export or validation of the same file starts meanwhile: two writers would
// corrupt the image, and a reader would see half of it. Safe from any thread.
class BusyDiskImages {
public:
    // A job's hold on one file, released when the claim is released or destroyed. It keeps the key
    // it was taken under: the file may be renamed or deleted while the job runs, and a key worked
    // out again then would differ and leave the file busy for good. Move-only; an empty claim (a
    // refused one, or one moved from) holds nothing.
    class Claim {
    public:
        Claim() = default;
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&& other) noexcept;
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim();

        // Whether the file was claimed and is still held.
        explicit operator bool() const { return m_images != nullptr; }
        // The canonical path the file is held under; empty for an empty claim.
        const QString& key() const { return m_key; }
        // Lets go of the file now; later calls do nothing.
        void release();

    private:
        friend class BusyDiskImages;
        Claim(BusyDiskImages* images, QString key) : m_images(images), m_key(std::move(key)) {}

        BusyDiskImages* m_images = nullptr;
        QString m_key;
    };

    BusyDiskImages() = default;
    BusyDiskImages(const BusyDiskImages&) = delete;
    BusyDiskImages& operator=(const BusyDiskImages&) = delete;

    // The process's list. Never destroyed: a job thread still running at exit may release its
    // claim after static destructors have run.
    static BusyDiskImages& shared();

    // Marks the file busy for as long as the returned claim holds it; an empty claim (and nothing
    // changes) when it already is busy.
    [[nodiscard]] Claim claim(const QString& path);
    bool isBusy(const QString& path) const;

    // The message of a refused start, naming the file.
    static QString refusal(const QString& path);

private:
    void release(const QString& key);

    mutable std::mutex m_mutex;
    QSet<QString> m_paths;
};

} // namespace vantle
