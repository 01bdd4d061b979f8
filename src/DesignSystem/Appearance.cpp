#include "DesignSystem/Appearance.h"

#include "DesignSystem/DesignStyle.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/SystemColorScheme.h"
#include "DesignSystem/Typo.h"
#include "Platform/UserDefaults.h"

#include <QApplication>

namespace vantle {

using DS::ColorToken;
using DS::Palette::color;

Appearance& Appearance::instance() {
    // Parented to the application so it goes before Qt does; created on first use.
    static Appearance* appearance = new Appearance();
    return *appearance;
}

Appearance::Appearance() : QObject(QCoreApplication::instance()) {}

Appearance::Mode Appearance::modeFromSetting(const QString& value) {
    if (value == QLatin1String("light"))
        return Mode::light;
    if (value == QLatin1String("dark"))
        return Mode::dark;
    return Mode::system;
}

void Appearance::setMode(Mode mode) {
    m_mode = mode;
    update();
}

void Appearance::followSetting(platform::UserDefaults& defaults) {
    const QString key = QString::fromLatin1(platform::UserDefaultKeys::appearance);
    connect(&defaults, &platform::UserDefaults::changed, this,
            [this, &defaults, key](const QString& changed) {
                if (changed == key)
                    setMode(modeFromSetting(defaults.stringValue(key)));
            });
    setMode(modeFromSetting(defaults.stringValue(key)));
}

bool Appearance::systemPrefersDark() {
    if (!m_system) {
        m_system = new SystemColorScheme(this);
        connect(m_system, &SystemColorScheme::changed, this, [this] {
            if (m_mode == Mode::system)
                update();
        });
    }
    return m_system->prefersDark().value_or(false);
}

void Appearance::update() {
    const bool dark = m_mode == Mode::dark || (m_mode == Mode::system && systemPrefersDark());
    const bool changedAppearance = dark != m_dark || !m_installed;
    m_dark = dark;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (!m_installed) {
            QApplication::setStyle(new DesignStyle);
            QApplication::setFont(DS::Typo::body());
        }
        if (changedAppearance)
            QApplication::setPalette(palette(dark));
    }
    m_installed = true;
    if (changedAppearance)
        Q_EMIT changed();
}

QPalette Appearance::palette(bool dark) {
    const QColor surface = color(ColorToken::surface, dark);
    const QColor raised = color(ColorToken::raised, dark);
    const QColor field = color(ColorToken::field, dark);
    const QColor text = color(ColorToken::primaryText, dark);
    const QColor secondary = color(ColorToken::secondaryText, dark);
    const QColor tertiary = color(ColorToken::tertiaryText, dark);
    const QColor accent = color(ColorToken::accent, dark);
    // Fusion draws frames and bevels from these shades; derive them from the surfaces so that
    // borders keep the tokens' contrast in both appearances.
    const QColor light = dark ? raised.lighter(130) : QColor(Qt::white);
    const QColor mid = dark ? raised.lighter(160) : raised.darker(125);
    const QColor shadow = dark ? QColor(0, 0, 0) : raised.darker(160);

    QPalette result;
    result.setColor(QPalette::Window, surface);
    result.setColor(QPalette::WindowText, text);
    result.setColor(QPalette::Base, field);
    result.setColor(QPalette::AlternateBase, raised);
    result.setColor(QPalette::Text, text);
    result.setColor(QPalette::PlaceholderText, tertiary);
    result.setColor(QPalette::Button, raised);
    result.setColor(QPalette::ButtonText, text);
    result.setColor(QPalette::BrightText, Qt::white);
    result.setColor(QPalette::Highlight, accent);
    result.setColor(QPalette::HighlightedText, Qt::white);
    result.setColor(QPalette::Link, accent);
    result.setColor(QPalette::LinkVisited, accent);
    result.setColor(QPalette::ToolTipBase, raised);
    result.setColor(QPalette::ToolTipText, text);
    result.setColor(QPalette::Light, light);
    result.setColor(QPalette::Midlight, raised);
    result.setColor(QPalette::Mid, mid);
    result.setColor(QPalette::Dark, mid.darker(130));
    result.setColor(QPalette::Shadow, shadow);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        result.setColor(QPalette::Disabled, role, tertiary);
    result.setColor(QPalette::Disabled, QPalette::Highlight, secondary);
    return result;
}

} // namespace vantle
