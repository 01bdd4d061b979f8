#pragma once

#include "Models/ValueHasher.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantle {

class JSONReader;
class JSONWriter;

// What a project keeps about the chosen app bundle.
struct AppReference {
    QString path; // absolute path of the .app bundle when it was chosen
    // The platform's bookmark bytes for finding a moved app; none is made on this platform, but
    // bytes read from a project are kept so they survive a round trip.
    std::optional<QByteArray> bookmark;
    QString name; // display name
    std::optional<QString> bundleIdentifier;
    std::optional<QString> version;
    std::optional<QString> build;
    std::optional<QString> minimumSystemVersion;
    std::optional<qint64> byteSize;

    // "2.1 (345)" when version and build differ, else the version, else the build, else "—".
    QString versionLabel() const;

    static AppReference fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const AppReference& a, const AppReference& b);
};

size_t qHash(const AppReference& app, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::AppReference)
