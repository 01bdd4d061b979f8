#pragma once

#include "Models/BackgroundFill.h"
#include "Models/RGBAColor.h"
#include "Models/ValueHasher.h"

#include <QList>
#include <QString>
#include <optional>

namespace vantle {

// A built-in background fill with a foreground colour for text and arrows that reads well on it.
// Never stored in files.
struct BackgroundPreset {
    QString id;
    QString name; // localized when the table is built
    BackgroundFill fill;
    RGBAColor foreground;
    bool isDark = false;

    // The six presets in their fixed order, built once on first use.
    static const QList<BackgroundPreset>& all();
    // The first preset whose id equals `id` exactly, or none.
    static std::optional<BackgroundPreset> preset(const QString& id);

    friend bool operator==(const BackgroundPreset& a, const BackgroundPreset& b) {
        return CanonicalString::equal(a.id, b.id) && CanonicalString::equal(a.name, b.name) &&
               a.fill == b.fill && a.foreground == b.foreground && a.isDark == b.isDark;
    }
};

size_t qHash(const BackgroundPreset& preset, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::BackgroundPreset)
