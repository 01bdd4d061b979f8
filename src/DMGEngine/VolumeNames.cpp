#include "DMGEngine/VolumeNames.h"

#include "Models/CanonicalString.h"
#include "Models/DMGProject.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {

// A label becomes a file name: no surrounding white space or line breaks, and neither of the
// two path separators the Mac knows ("/" in paths, ":" in the classic name space).
QString fileNameFromLabel(const QString& label) {
    QString name = label.trimmed();
    name.replace(u'/', u'-');
    name.replace(u':', u'-');
    return name;
}

// Empty names cannot be created, and a leading "." would hide the item in Finder.
bool unusable(const QString& name) {
    return name.isEmpty() || name.startsWith(u'.');
}

// The last component of a path; trailing slashes do not count.
QString lastPathComponent(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    const QString trimmed = path.left(end);
    if (trimmed == u"/")
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

} // namespace

VolumeNames VolumeNames::derive(const DMGProject& project, const QString& appPath) {
    VolumeNames names;

    names.volumeName = CanonicalString::trimmingBlanksAndTabs(project.export_.volumeName);
    if (names.volumeName.isEmpty())
        names.volumeName = project.app ? project.app->name : localized("App");

    names.appFileName = fileNameFromLabel(project.appItem.label);
    if (unusable(names.appFileName))
        names.appFileName = lastPathComponent(appPath);
    if (!names.appFileName.toLower().endsWith(u".app"))
        names.appFileName += u".app";

    names.linkName = fileNameFromLabel(project.applicationsItem.label);
    if (unusable(names.linkName))
        names.linkName = QStringLiteral("Applications");

    return names;
}

bool VolumeNames::sameNames() const {
    return CanonicalString::equal(appFileName.toLower(), linkName.toLower());
}

} // namespace vantle
