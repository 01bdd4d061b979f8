#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QDBusVariant;

namespace vantle {

// One reader of the freedesktop settings portal (org.freedesktop.portal.Settings) for the design
// system: reads a key once and announces every later change of any key. Without a session bus or
// a portal nothing can be read and nothing is announced.
class DesktopSettings : public QObject {
    Q_OBJECT

public:
    explicit DesktopSettings(QObject* parent = nullptr);

    // The value of `key` in `group`, unwrapped; none when the portal does not answer or lacks it.
    // Blocks for at most half a second: a portal that hangs must not hold up the application.
    std::optional<QVariant> read(const QString& group, const QString& key) const;
    // The same without waiting: `done` gets the value on this object's thread when the portal
    // answers, and is never called when it does not.
    void readLater(const QString& group, const QString& key, std::function<void(const QVariant&)> done);

    // A portal value as a number or a Boolean; none when it is neither.
    static std::optional<uint> number(const QVariant& value);
    static std::optional<bool> boolean(const QVariant& value);

Q_SIGNALS:
    void changed(const QString& group, const QString& key, const QVariant& value);

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

} // namespace vantle
