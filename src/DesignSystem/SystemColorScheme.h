#pragma once

#include <QObject>
#include <optional>

namespace vantle {

class DesktopSettings;

// The desktop's colour-scheme preference, read from the freedesktop settings portal
// (`org.freedesktop.appearance` `color-scheme`: 1 asks for dark, 0 and 2 do not) and followed
// while it changes. Without a session bus or a portal there is no preference.
class SystemColorScheme : public QObject {
    Q_OBJECT

public:
    explicit SystemColorScheme(QObject* parent = nullptr);

    // Whether the desktop asks for dark; none when nothing could be read.
    std::optional<bool> prefersDark() const { return m_prefersDark; }

    // The portal's numeric value as a dark preference: 1 is dark, anything else is not.
    static bool isDarkValue(uint value) { return value == 1; }

Q_SIGNALS:
    void changed();

private:
    void take(const QVariant& value);

    DesktopSettings* m_settings = nullptr;
    std::optional<bool> m_prefersDark;
};

} // namespace vantle
