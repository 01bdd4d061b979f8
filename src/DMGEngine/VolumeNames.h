#pragma once

#include <QString>

namespace vantle {

struct DMGProject;

// The names a built volume shows, derived once per build from the project and the app being
// packaged: the copy step, the Finder layout and the mount test must all use the same ones.
struct VolumeNames {
    QString volumeName;
    QString appFileName; // always ends in ".app", in any letter case
    QString linkName;    // the symbolic link to "/Applications"

    // `appPath` is the app bundle being packaged; its own name stands in for an unusable label.
    static VolumeNames derive(const DMGProject& project, const QString& appPath);

    // Finder's volumes ignore letter case, so the app and the link cannot share a name that
    // differs only in case or in how its accents are composed.
    bool sameNames() const;

    friend bool operator==(const VolumeNames&, const VolumeNames&) = default;
};

} // namespace vantle
