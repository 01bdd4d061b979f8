#pragma once

#include <QObject>
#include <QPalette>
#include <QString>

namespace vantle {

namespace platform {
class UserDefaults;
}
class SystemColorScheme;

// The one place that knows whether the application is drawn light or dark. It installs the design
// style with a light or a dark palette built from the design tokens, and tells every widget that
// paints with tokens to repaint. The setting "appearance" chooses: "light", "dark", or anything
// else to follow the desktop's preference, which is light when none can be read. Main thread only.
class Appearance : public QObject {
    Q_OBJECT

public:
    enum class Mode { system, light, dark };

    static Appearance& instance();

    // "light" and "dark" as themselves, every other text as `system`.
    static Mode modeFromSetting(const QString& value);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // Follows the setting "appearance" of these defaults from now on.
    void followSetting(platform::UserDefaults& defaults);

    bool isDark() const { return m_dark; }

    // The application palette of the style for an appearance.
    static QPalette palette(bool dark);

Q_SIGNALS:
    // After the palette of the new appearance is installed.
    void changed();

private:
    Appearance();
    void update();
    bool systemPrefersDark();

    Mode m_mode = Mode::system;
    bool m_dark = false;
    bool m_installed = false;
    SystemColorScheme* m_system = nullptr;
};

} // namespace vantle
