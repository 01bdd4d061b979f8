#include "DesignSystem/ReducedMotion.h"

#include "DesignSystem/DesktopSettings.h"

#include <QCoreApplication>

namespace vantle {
namespace {

struct Source {
    const char* group;
    const char* key;
};
constexpr Source kFreedesktop{"org.freedesktop.appearance", "reduced-motion"};
constexpr Source kGnome{"org.gnome.desktop.interface", "enable-animations"};
constexpr Source kKDE{"org.kde.kdeglobals.KDE", "AnimationDurationFactor"};

bool is(const Source& source, const QString& group, const QString& key) {
    return group == QLatin1String(source.group) && key == QLatin1String(source.key);
}

} // namespace

ReducedMotion& ReducedMotion::instance() {
    static ReducedMotion* shared = new ReducedMotion(QCoreApplication::instance());
    return *shared;
}

ReducedMotion::ReducedMotion(QObject* parent) : QObject(parent), m_settings(new DesktopSettings(this)) {
    // Asked without waiting: motion is not reduced until the portal has answered, and a portal
    // that hangs never holds up the window that asked.
    for (const Source& source : {kFreedesktop, kGnome, kKDE}) {
        const QString group = QLatin1String(source.group);
        const QString key = QLatin1String(source.key);
        m_settings->readLater(group, key,
                              [this, group, key](const QVariant& value) { apply(group, key, value); });
    }
    connect(m_settings, &DesktopSettings::changed, this, &ReducedMotion::apply);
}

void ReducedMotion::apply(const QString& group, const QString& key, const QVariant& value) {
    const bool before = isReduced();
    take(group, key, value);
    if (isReduced() != before)
        Q_EMIT changed();
}

bool ReducedMotion::isReduced() const {
    // The freedesktop key, where the portal has it, speaks for the whole desktop.
    if (m_freedesktop)
        return *m_freedesktop;
    return m_gnome.value_or(false) || m_kde.value_or(false);
}

std::optional<bool> ReducedMotion::reducesMotion(const QString& group, const QString& key,
                                                 const QVariant& value) {
    if (is(kFreedesktop, group, key)) {
        const std::optional<uint> number = DesktopSettings::number(value);
        return number ? std::optional<bool>(*number == 1) : std::nullopt;
    }
    if (is(kGnome, group, key)) {
        const std::optional<bool> enabled = DesktopSettings::boolean(value);
        return enabled ? std::optional<bool>(!*enabled) : std::nullopt;
    }
    if (is(kKDE, group, key)) {
        // kdeglobals values travel as text; a factor of 0 makes every animation instant.
        bool ok = false;
        const double factor = value.toString().toDouble(&ok);
        return ok ? std::optional<bool>(factor == 0) : std::nullopt;
    }
    return std::nullopt;
}

void ReducedMotion::take(const QString& group, const QString& key, const QVariant& value) {
    const std::optional<bool> reduces = reducesMotion(group, key, value);
    if (!reduces)
        return;
    if (is(kFreedesktop, group, key))
        m_freedesktop = reduces;
    else if (is(kGnome, group, key))
        m_gnome = reduces;
    else
        m_kde = reduces;
}

} // namespace vantle
