#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace vantle {

class DesktopSettings;

// Whether the desktop asks applications to reduce motion, from the settings portal and followed
// while it changes: the freedesktop key (`org.freedesktop.appearance` `reduced-motion` = 1), or,
// on desktops whose portal predates it, GNOME's animations switched off or KDE's animation speed
// set to instant. Without a portal nothing is reduced, nor until it has answered (it is asked
// without waiting when the object is made). Main thread only.
class ReducedMotion : public QObject {
    Q_OBJECT

public:
    static ReducedMotion& instance();
    explicit ReducedMotion(QObject* parent = nullptr);

    bool isReduced() const;

    // What one portal setting says: true reduces, false does not, none for a key that has no say
    // or a value of the wrong kind.
    static std::optional<bool> reducesMotion(const QString& group, const QString& key, const QVariant& value);

    // Takes one setting as the portal reports it, and says `changed` when the answer changes.
    // Tests hand settings in this way, as a desktop would.
    void apply(const QString& group, const QString& key, const QVariant& value);

Q_SIGNALS:
    void changed();

private:
    void take(const QString& group, const QString& key, const QVariant& value);

    DesktopSettings* m_settings = nullptr;
    std::optional<bool> m_freedesktop;
    std::optional<bool> m_gnome;
    std::optional<bool> m_kde;
};

} // namespace vantle
