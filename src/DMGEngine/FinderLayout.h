#pragma once

#include "DMGEngine/Finder/AliasRecord.h"

#include <QByteArray>
#include <QString>

namespace vantle {
struct DMGProject;
}

namespace vantle::FinderLayout {

// Every built volume keeps its background picture under these names: the background step puts
// it there, the layout's alias points at it and the mount test looks for it.
inline const QString kBackgroundFolder = QStringLiteral(".background");
inline const QString kBackgroundFile = QStringLiteral("background.tiff");

// `root`/.background/background.tiff.
QString backgroundPicture(const QString& root);

// The ".DS_Store" of the root folder of the volume mounted at `volumePath`, which makes Finder
// open it as the designed window: its frame with no toolbar, sidebar or bars, an unarranged icon
// view with the design's icon and label sizes over the background picture, and the app and the
// "/Applications" link at their places. `appFileName` and `applicationsName` are the names the
// build gave the two items on the volume.
//
// The alias of the background picture names the picture and its folder by their catalog numbers
// and dates, which Finder checks against the finished image: `facts` must read them as that
// image will store them.
//
// Throws finder::AliasRecord::AliasError when the picture or its folder cannot be read,
// finder::FinderViewSettings::PropertyListError when a property list cannot be written and
// finder::DSStoreWriter::WriteError when the records do not fit the file. Nothing is produced then.
QByteArray makeDSStore(const DMGProject& project, const QString& volumePath, const QString& volumeName,
                       const QString& appFileName, const QString& applicationsName,
                       const finder::AliasRecord::FactsSource& facts);

} // namespace vantle::FinderLayout
