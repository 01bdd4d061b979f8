#pragma once

#include "Platform/SettingsFile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vantle::platform {

// The names of the user's settings and the defaults they read as until set.
namespace UserDefaultKeys {
inline constexpr char appearance[] = "appearance";
inline constexpr char defaultTemplate[] = "defaultTemplate";
inline constexpr char defaultDestination[] = "defaultDestination";
inline constexpr char defaultCompression[] = "defaultCompression";
inline constexpr char canvasShowGrid[] = "canvasShowGrid";
inline constexpr char canvasSnapping[] = "canvasSnapping";
inline constexpr char canvasGridSize[] = "canvasGridSize";
inline constexpr char notaryKeychainProfile[] = "notaryKeychainProfile";
inline constexpr char defaultSigningIdentity[] = "defaultSigningIdentity";
inline constexpr char keepWorkFolderOnFailure[] = "keepWorkFolderOnFailure";
inline constexpr char setupAssistantCompleted[] = "setupAssistantCompleted";
inline constexpr char hasLaunchedBefore[] = "hasLaunchedBefore";
inline constexpr char recentProjectPaths[] = "recentProjectPaths";
// The folder each kind of file chooser was last left in (see ChooserFolder); empty until used.
inline constexpr char lastAppFolder[] = "lastAppFolder";
inline constexpr char lastProjectFolder[] = "lastProjectFolder";
inline constexpr char lastPictureFolder[] = "lastPictureFolder";
inline constexpr char lastDiskImageFolder[] = "lastDiskImageFolder";
// One Boolean per inspector section, the section's displayed title appended.
inline constexpr char inspectorCollapsedPrefix[] = "inspector.collapsed.";
} // namespace UserDefaultKeys

// The user's settings over one QSettings file. Reading a key that was never written gives its
// documented default, converted to the default's type. Every instance on the same file hears
// every change made through any of them, so a page and the Settings window never disagree.
// Main thread only.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    // The settings file of the application: $XDG_CONFIG_HOME/Vantle/Vantle.conf.
    static UserDefaults& standard();
    static QString standardFilePath();

    // A file that cannot be read whole as settings (a damaged line, cut short, not readable) is
    // set aside and replaced by a file of every setting that can be read from it, above and below
    // a damaged line (SettingsFile), so no change writes over what the user may still want from it.
    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    QString filePath() const;
    // Where a damaged settings file found at the start was set aside; empty when none was.
    const QString& setAsidePath() const { return m_file.setAsidePath(); }
    // When the damaged file found at the start could not be set aside: why, for a person
    // (SettingsFile::repairFailure). Until it can be, every change fails and says so.
    QString repairFailure() const { return m_file.repairFailure(); }

    // The documented default of a key; an invalid QVariant for an undocumented key.
    static QVariant defaultValue(const QString& key);

    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    // A change that cannot be written (a full disk, a folder that cannot be written) is not kept:
    // the value read stays the stored one, every instance hears `changed` so what shows it reads
    // it again, and `writeFailed` says what stopped it.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Stores the opposite of boolValue(key), as a switch in the interface does.
    void toggle(const QString& key);

    QString stringValue(const QString& key) const;
    bool boolValue(const QString& key) const;
    double doubleValue(const QString& key) const;
    QStringList stringListValue(const QString& key) const;

Q_SIGNALS:
    // Emitted after the value that `value(key)` gives has changed, whoever changed it.
    void changed(const QString& key);
    // Emitted by the instance a change went through when the change could not be written.
    void writeFailed(const QString& message);
    // Emitted by the instance a change went through when that set aside, at last, the damaged
    // file that could not be set aside at the start (`path` is where it is now).
    void fileSetAside(const QString& path);

private:
    void announce(const QString& key);
    // The value as the file holds it; none when the key is not in it.
    std::optional<QVariant> storedValue(const QString& key) const;
    // A QSettings whose status tells of no earlier failure.
    void renewAfterError();
    // Whether a change of `key` may be written: the file is whole (a damaged one set aside now).
    // When not, the change is not made and the failure is said.
    bool mayChange(const QString& key);
    // Writes the pending change of `key` (`before` as read, `stored` as held before it); when that
    // fails, takes the change back and says so.
    void store(const QString& key, const QVariant& before, const std::optional<QVariant>& stored);

    SettingsFile m_file;
};

} // namespace vantle::platform
