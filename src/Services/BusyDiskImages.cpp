#include "Services/BusyDiskImages.h"

#include "Platform/CanonicalPath.h"
#include "Platform/Localization.h"

#include <utility>

namespace vantle {

BusyDiskImages::Claim::Claim(Claim&& other) noexcept
    : m_images(std::exchange(other.m_images, nullptr)), m_key(std::exchange(other.m_key, QString())) {}

BusyDiskImages::Claim& BusyDiskImages::Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        release();
        m_images = std::exchange(other.m_images, nullptr);
        m_key = std::exchange(other.m_key, QString());
    }
    return *this;
}

BusyDiskImages::Claim::~Claim() {
    release();
}

void BusyDiskImages::Claim::release() {
    if (BusyDiskImages* images = std::exchange(m_images, nullptr))
        images->release(m_key);
    m_key.clear();
}

BusyDiskImages& BusyDiskImages::shared() {
    static BusyDiskImages* const images = new BusyDiskImages;
    return *images;
}

BusyDiskImages::Claim BusyDiskImages::claim(const QString& path) {
    QString key = platform::canonicalPath(path);
    const std::lock_guard lock(m_mutex);
    if (m_paths.contains(key))
        return {};
    m_paths.insert(key);
    return Claim(this, std::move(key));
}

void BusyDiskImages::release(const QString& key) {
    const std::lock_guard lock(m_mutex);
    m_paths.remove(key);
}

bool BusyDiskImages::isBusy(const QString& path) const {
    const QString key = platform::canonicalPath(path);
    const std::lock_guard lock(m_mutex);
    return m_paths.contains(key);
}

QString BusyDiskImages::refusal(const QString& path) {
    return localized(
               "“%1” is being built, validated, signed, notarized or stapled. Wait until that job ends.")
        .arg(QFileInfo(path).fileName());
}

} // namespace vantle
