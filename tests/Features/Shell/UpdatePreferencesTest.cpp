/*
 * Checks that the update settings page mirrors the updater it is given: it reads the values when
 * shown and writes a switch's change through at once. The settings live in a file in a temporary
 * folder, so nothing leaks between tests or into the user's own configuration.
 */
#include "Features/Shell/UpdatePreferences.h"

#include "Components/InspectorControls/ToggleSwitch.h"
#include "Services/Updates/AppUpdater.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

struct UpdatePreferencesFixture : ::testing::Test {
    // The order of these members matters: path needs the folder, the updater needs path, and the
    // view needs the updater. They are destroyed in reverse, so the view goes before the updater
    // it refers to.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Updates.conf"));
    AppUpdater updater{UpdateChecker::Configuration{}, path};
    UpdatePreferences view{updater};

    // By the accessible name, as a screen reader finds it.
    ToggleSwitch* toggle(const char* name) {
        for (ToggleSwitch* toggle : view.findChildren<ToggleSwitch*>())
            if (toggle->accessibleName() == QLatin1String(name))
                return toggle;
        ADD_FAILURE() << "no switch " << name;
        return nullptr;
    }
    ToggleSwitch* autoCheck() { return toggle("Check for updates automatically"); }
    ToggleSwitch* autoDownload() { return toggle("Download and install updates automatically"); }
};

TEST_F(UpdatePreferencesFixture, ShowingReadsTheComponentsSettingsAndWritesNothing) {
    ASSERT_TRUE(autoCheck() && autoDownload());
    EXPECT_TRUE(view.autoCheck());
    EXPECT_FALSE(view.autoDownload());
    view.show();
    EXPECT_TRUE(view.autoCheck());
    EXPECT_FALSE(view.autoDownload());
    // Opens the same file separately to prove that showing defaults stored no key.
    EXPECT_TRUE(QSettings(path, QSettings::IniFormat).allKeys().isEmpty());

    // The values change while the page is hidden, so the second show() has to read them afresh.
    view.hide();
    updater.controller().setAutomaticallyChecksForUpdates(false);
    updater.controller().setAutomaticallyDownloadsUpdates(true);
    view.show();
    EXPECT_FALSE(view.autoCheck());
    EXPECT_TRUE(view.autoDownload());
    // Off checking only disables the download switch; it keeps its value.
    EXPECT_FALSE(autoDownload()->isEnabled());
    EXPECT_TRUE(autoDownload()->isOn());
}

TEST_F(UpdatePreferencesFixture, TurningASwitchWritesItThrough) {
    view.show();
    SoftwareUpdater& component = updater.controller();

    autoDownload()->click();
    EXPECT_TRUE(component.automaticallyDownloadsUpdates());

    autoCheck()->click();
    EXPECT_FALSE(component.automaticallyChecksForUpdates());
    EXPECT_FALSE(autoDownload()->isEnabled());
    EXPECT_TRUE(component.automaticallyDownloadsUpdates()) << "the download setting stays";

    // Turning checks back on enables the download switch again, so the next click can take effect.
    autoCheck()->click();
    EXPECT_TRUE(component.automaticallyChecksForUpdates());
    EXPECT_TRUE(autoDownload()->isEnabled());
    autoDownload()->click();
    EXPECT_FALSE(component.automaticallyDownloadsUpdates());
}

} // namespace
} // namespace vantle
