#include "DMGEngine/FinderLayout.h"

#include "DMGEngine/Finder/DSStoreWriter.h"
#include "DMGEngine/Finder/FinderViewSettings.h"
#include "Models/DMGProject.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vantle::FinderLayout {

namespace {

// Icon centres are whole points, halves rounded away from zero. Values that are not finite or
// do not fit 64 bits cannot come from a valid design; they are held at 0 and at the ends of the
// range instead of overflowing, and the icon location clamps them to its unsigned field.
std::int64_t wholePoints(double value) {
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::round(value);
    constexpr double kLimit = 9223372036854775807.0;
    if (rounded >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(rounded);
}

} // namespace

QString backgroundPicture(const QString& root) {
    return root + u'/' + kBackgroundFolder + u'/' + kBackgroundFile;
}

QByteArray makeDSStore(const DMGProject& project, const QString& volumePath, const QString& volumeName,
                       const QString& appFileName, const QString& applicationsName,
                       const finder::AliasRecord::FactsSource& facts) {
    const QString folder = QStringLiteral(".");
    const auto& window = project.window;
    finder::DSStoreWriter writer;

    writer.set(folder, QStringLiteral("bwsp"),
               finder::DSStoreWriter::Value::blob(finder::FinderViewSettings::browserWindow(
                   window.originX, window.originY, window.width, window.height)));

    finder::FinderViewSettings::IconView view;
    view.iconSize = window.iconSize;
    view.textSize = window.textSize;
    view.showIconPreview = window.showIconPreview;
    view.backgroundImageAlias =
        finder::AliasRecord::make(backgroundPicture(volumePath), volumePath, volumeName, facts);
    writer.set(folder, QStringLiteral("icvp"),
               finder::DSStoreWriter::Value::blob(finder::FinderViewSettings::iconView(view)));

    // Finder also accepts a URL bookmark of the picture ("pBBk"), but this platform cannot make
    // one; the alias alone finds the picture.

    writer.set(folder, QStringLiteral("vSrn"), finder::DSStoreWriter::Value::longValue(1));
    writer.set(folder, QStringLiteral("icvl"), finder::DSStoreWriter::Value::type(QStringLiteral("icnv")));
    writer.set(folder, QStringLiteral("vstl"), finder::DSStoreWriter::Value::type(QStringLiteral("icnv")));

    writer.setIconLocation(appFileName, wholePoints(project.appItem.center.x),
                           wholePoints(project.appItem.center.y));
    writer.setIconLocation(applicationsName, wholePoints(project.applicationsItem.center.x),
                           wholePoints(project.applicationsItem.center.y));

    return writer.data();
}

} // namespace vantle::FinderLayout
