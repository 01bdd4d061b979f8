#include "Services/VolumeListing.h"

#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/HFSPlusNames.h"

#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantle::VolumeListing {

namespace {

struct FolderClose {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

} // namespace

QStringList entries(const QString& mountPoint) {
    namespace hfsplus = platform::hfsplus;
    const std::unique_ptr<DIR, FolderClose> folder(::opendir(QFile::encodeName(mountPoint).constData()));
    if (!folder)
        return {};
    struct Entry {
        QByteArray posixName;
        std::u16string catalogName;
    };
    std::vector<Entry> found;
    const QByteArray bookkeeping = QFile::encodeName(hfsplus::ExtractedVolume::folderName());
    while (const dirent* entry = ::readdir(folder.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." || name == bookkeeping)
            continue;
        const std::optional<std::u16string> stored = hfsplus::HFSPlusNames::fromPosix(name);
        found.push_back({name, stored.value_or(std::u16string())});
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        const int order = hfsplus::HFSPlusNames::compareCaseInsensitive(a.catalogName, b.catalogName);
        return order != 0 ? order < 0 : a.posixName < b.posixName;
    });
    QStringList names;
    for (const Entry& entry : found)
        names.append(QFile::decodeName(entry.posixName));
    return names;
}

} // namespace vantle::VolumeListing
