#pragma once

#include "Platform/CancellationToken.h"
#include "Services/SigningIdentity.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QTabWidget;

namespace vantle {

namespace platform {
class UserDefaults;
}
class AppUpdater;
class TemplateLibrary;

// The content of the Settings window: the tabs General, Canvas, Signing and Advanced, each a form
// of controls bound to the user defaults. A control writes its setting when the user changes it,
// and only then (there is no Save or Cancel); every control follows a change made elsewhere. A
// stored value that no option has (a deleted template, an unknown compression, an identity not
// listed) stays stored and shows no selection. Main thread only.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    // What the view reaches outside the application; tests replace it.
    struct Outside {
        // The code-signing identities, on a worker; empty when none or when they cannot be listed.
        std::function<QList<SigningIdentity>(const CancellationToken&)> listIdentities;
        // A folder the user chooses, starting in `start`; none when cancelled.
        std::function<std::optional<QString>(QWidget* parent, const QString& start)> chooseFolder;
        // Tells the user why the folder chosen was refused (it is an app or lies inside one).
        std::function<void(QWidget* parent, const QString& message, const QString& informativeText)>
            refuseFolder;
        // Opens a folder in the file manager, showing its contents.
        std::function<void(const QString& folder)> openFolder;

        // The keychain tool, the desktop's folder chooser and file manager.
        static Outside standard();
    };

    // The content's own size, inside the window's padding.
    static constexpr QSize kSize{520, 420};

    // `updatePreferences` is the update component's switches, which the window shell owns and
    // hands in; the view places it in the General tab.
    SettingsView(platform::UserDefaults& defaults, TemplateLibrary& templates, AppUpdater& updater,
                 QWidget* updatePreferences, Outside outside, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs;
    // The panes hold on to it.
    Outside m_outside;
};

} // namespace vantle
