#include "Services/BusyDiskImages.h"

#include "Platform/CanonicalPath.h"
#include "Platform/Localization.h"

namespace vantle {

BusyDiskImages& BusyDiskImages::shared() {
    static BusyDiskImages images;
    return images;
}

bool BusyDiskImages::claim(const QString& path) {
    const QString key = platform::canonicalPath(path);
    const std::lock_guard lock(m_mutex);
    if (m_paths.contains(key))
        return false;
    m_paths.insert(key);
    return true;
}

void BusyDiskImages::release(const QString& path) {
    const QString key = platform::canonicalPath(path);
    const std::lock_guard lock(m_mutex);
    m_paths.remove(key);
}

bool BusyDiskImages::isBusy(const QString& path) const {
    const QString key = platform::canonicalPath(path);
    const std::lock_guard lock(m_mutex);
    return m_paths.contains(key);
}

QString BusyDiskImages::refusal(const QString& path) {
    return localized("“%1” is being signed, notarized or stapled. Wait until that job ends.")
        .arg(QFileInfo(path).fileName());
}

} // namespace vantle
