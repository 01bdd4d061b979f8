#include "DesignSystem/SystemColorScheme.h"

#include "DesignSystem/DesktopSettings.h"

namespace vantle {
namespace {
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
} // namespace

SystemColorScheme::SystemColorScheme(QObject* parent)
    : QObject(parent), m_settings(new DesktopSettings(this)) {
    if (const std::optional<QVariant> value = m_settings->read(kGroup, kKey))
        take(*value);
    connect(m_settings, &DesktopSettings::changed, this,
            [this](const QString& group, const QString& key, const QVariant& value) {
                if (group != kGroup || key != kKey)
                    return;
                const std::optional<bool> before = m_prefersDark;
                take(value);
                if (m_prefersDark != before)
                    Q_EMIT changed();
            });
}

void SystemColorScheme::take(const QVariant& value) {
    if (const std::optional<uint> number = DesktopSettings::number(value))
        m_prefersDark = isDarkValue(*number);
}

} // namespace vantle
