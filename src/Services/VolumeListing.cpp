/*
 * Lists a mounted volume's top folder in catalog order. Each name is kept in two forms: the bytes
 * found on disk, which are returned, and the converted catalog name, which is used only for
 * sorting.
 */
#include "Services/VolumeListing.h"

#include "Platform/FolderListing.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusNames.h"

#include <QFile>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vantle::VolumeListing {

QStringList entries(const QString& mountPoint) {
    namespace hfsplus = platform::hfsplus;
    const std::optional<std::vector<QByteArray>> names =
        platform::FolderListing::names(QFile::encodeName(mountPoint));
    if (!names)
        return {};
    struct Entry {
        QByteArray posixName;
        std::u16string catalogName;
    };
    std::vector<Entry> found;
    const QByteArray bookkeeping = QFile::encodeName(hfsplus::ExtractedVolume::folderName());
    for (const QByteArray& name : *names) {
        if (name == bookkeeping)
            continue;
        const std::optional<std::u16string> stored = hfsplus::HFSPlusNames::fromPosix(name);
        // A name that has no catalog form gets an empty sort key instead of being dropped, so it
        // still appears in the listing.
        found.push_back({name, stored.value_or(std::u16string())});
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        const int order = hfsplus::HFSPlusNames::compareCaseInsensitive(a.catalogName, b.catalogName);
        // Names with equal catalog keys fall back to their bytes, because std::sort is not stable
        // and their order could otherwise vary.
        return order != 0 ? order < 0 : a.posixName < b.posixName;
    });
    QStringList listing;
    for (const Entry& entry : found)
        listing.append(QFile::decodeName(entry.posixName));
    return listing;
}

} // namespace vantle::VolumeListing
