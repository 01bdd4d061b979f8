#pragma once

#include "Models/BackgroundSettings.h"
#include "Models/CanvasPoint.h"
#include "Models/DesignLayer.h"
#include "Models/ExportSettings.h"
#include "Models/ValueHasher.h"
#include "Models/WindowSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace vantle {

struct DMGProject;
class JSONReader;
class JSONWriter;

// A reusable installer design: window, background, layers, the centres of the two Finder items,
// export options and the pictures the design uses. It carries nothing of a particular app or
// delivery: no app, no item labels, no project name, no destination, no last export.
struct DesignTemplate {
    // "builtin." and a short name for a built-in; the upper-case text of a UUID for a user
    // template. It names the template's file, so it must be a plain file name.
    QString id;
    QString name;
    QString summary;
    bool isBuiltIn = false;
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    WindowSettings window;
    BackgroundSettings background;
    QList<DesignLayer> layers;
    CanvasPoint appCenter;
    CanvasPoint applicationsCenter;
    ExportSettings export_;           // "export" in the stored form; a user template has no destination
    QMap<QString, QByteArray> assets; // never "app-icon" in a user template

    // A user template of the project: a new id, the name without blanks and tabs around it, the
    // summary as given, the design, the item centres, the export options without destination and
    // the pictures the design uses, the app's icon excepted.
    static DesignTemplate fromProject(const DMGProject& project, const QString& name, const QString& summary);

    // Gives the project this design: window, background, copies of the layers with new ids, item
    // centres, export options (keeping the project's file name, volume name and destination), the
    // template's pictures merged over the project's, and the template's id. Name, app, item labels
    // and last export stay.
    void apply(DMGProject& project) const;

    // The six built-in designs, each built once on first use.
    static const DesignTemplate& defaultStyle();
    static const DesignTemplate& minimal();
    static const DesignTemplate& professional();
    static const DesignTemplate& dark();
    static const DesignTemplate& light();
    static const DesignTemplate& developer();
    // The six in gallery order.
    static const QList<DesignTemplate>& builtIn();
    // A copy of the built-in with this id, or none. User templates are not searched.
    static std::optional<DesignTemplate> builtIn(const QString& id);

    // Strict: every member must be present with the right type; nothing is filled in.
    static DesignTemplate fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const DesignTemplate& a, const DesignTemplate& b);
};

size_t qHash(const DesignTemplate& designTemplate, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::DesignTemplate)
