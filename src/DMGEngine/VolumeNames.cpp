#include "DMGEngine/VolumeNames.h"

#include "Models/CanonicalString.h"
#include "Models/DMGProject.h"
#include "Models/FileNameText.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {

// A label becomes a file name: no surrounding white space or line breaks, and neither of the
// two path separators the Mac knows ("/" in paths, ":" in the classic name space).
QString fileNameFromLabel(const QString& label) {
    return FileNameText::replacingPathSeparators(label.trimmed());
}

// Empty names cannot be created, and a leading "." would hide the item in Finder.
bool unusable(const QString& name) {
    return name.isEmpty() || name.startsWith(u'.');
}

} // namespace

VolumeNames VolumeNames::derive(const DMGProject& project, const QString& appPath) {
    VolumeNames names;

    names.volumeName = CanonicalString::trimmingBlanksAndTabs(project.export_.volumeName);
    if (names.volumeName.isEmpty())
        names.volumeName = project.app ? project.app->name : localized("App");

    names.appFileName = fileNameFromLabel(project.appItem.label);
    if (unusable(names.appFileName))
        names.appFileName = FileNameText::lastPathComponent(appPath);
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
