#pragma once

#include "Models/AppInfo.h"
#include "Models/AppReference.h"
#include "Models/BackgroundSettings.h"
#include "Models/DesignLayer.h"
#include "Models/ExportRecord.h"
#include "Models/ExportSettings.h"
#include "Models/FinderItemPlacement.h"
#include "Models/ValueHasher.h"
#include "Models/WindowSettings.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantle {

class JSONReader;
class JSONWriter;

// The whole design of one installer. Default construction gives a new project. Two projects are
// equal exactly when every field is equal; the assets, which hold whole pictures, compare last.
struct DMGProject {
    qint64 formatVersion = 1; // 1 is the only version; the package reader judges it
    QString name = untitledName();
    std::optional<AppReference> app;
    WindowSettings window;
    BackgroundSettings background;
    QList<DesignLayer> layers; // drawing order, first lowest
    FinderItemPlacement appItem = newAppItem();
    FinderItemPlacement applicationsItem = newApplicationsItem();
    ExportSettings export_;            // "export" in the stored form
    std::optional<QString> templateID; // the template last applied
    std::optional<ExportRecord> lastExport;
    // Picture bytes by asset id; "app-icon" holds the app's icon as PNG. Never part of the JSON.
    QMap<QString, QByteArray> assets;

    // The member names of the stored form, in reading order.
    static const QStringList& codingKeys();

    // The localized "Untitled Installer" a new project is named.
    static QString untitledName();
    static FinderItemPlacement newAppItem();
    static FinderItemPlacement newApplicationsItem();

    // The output file name: the file-name pattern with its tokens resolved, blanks and tabs
    // trimmed, "/" and ":" made "-", the app's name (or "App") when that leaves nothing, and
    // ".dmg" appended unless it already ends so in any letter case; a name too long for a file
    // is shortened before ".dmg" (platform::plainFileName).
    QString resolvedFileName() const;

    // Takes a newly chosen app: its reference, its icon as "app-icon" when it has one, its bundle
    // name as the app item's label unless the user chose another, and its name as the project's
    // name while the project is still untitled.
    void setApp(const AppInfo& info);

    // "app-icon", the background picture's id and the id of every image layer, hidden ones too.
    QSet<QString> referencedAssetIDs() const;

    std::optional<QByteArray> appIconData() const;

    // Lenient at this level only: a missing or null member keeps its new-project value. Every
    // nested value is read strictly. `assets` stays empty and `formatVersion` is not judged.
    static DMGProject fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const DMGProject& a, const DMGProject& b);
};

size_t qHash(const DMGProject& project, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::DMGProject)
