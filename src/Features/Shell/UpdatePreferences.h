#pragma once

#include <QWidget>

namespace vantle {

class AppUpdater;
class FormRow;
class ToggleSwitch;

// The two switches of the update component's settings, as two rows of a form, for the forms that
// embed them (placed as a whole row of a FormSection). Each time it is shown it reads the
// component's settings again; a switch the user turns is written through at once. Turning
// automatic checking off only disables the download switch: its value, and the setting behind
// it, stay.
class UpdatePreferences : public QWidget {
    Q_OBJECT

public:
    explicit UpdatePreferences(AppUpdater& updater, QWidget* parent = nullptr);

    bool autoCheck() const;
    bool autoDownload() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readSettings();
    void updateEnabled();

    AppUpdater& m_updater;
    ToggleSwitch* m_autoCheck = nullptr;
    ToggleSwitch* m_autoDownload = nullptr;
    FormRow* m_downloadRow = nullptr;
};

} // namespace vantle
