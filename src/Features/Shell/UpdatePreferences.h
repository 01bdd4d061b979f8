#pragma once

#include <QWidget>

class QCheckBox;

namespace vantle {

class AppUpdater;

// The two switches of the update component's settings, for the forms that embed them. Each time
// it is shown it reads the component's settings again; a switch the user turns is written
// through at once. Turning automatic checking off only disables the download switch: its value,
// and the setting behind it, stay.
class UpdatePreferences : public QWidget {
    Q_OBJECT

public:
    explicit UpdatePreferences(AppUpdater& updater, QWidget* parent = nullptr);

    bool autoCheck() const;
    bool autoDownload() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readSettings();
    void updateEnabled();

    AppUpdater& m_updater;
    QCheckBox* m_autoCheck = nullptr;
    QCheckBox* m_autoDownload = nullptr;
};

} // namespace vantle
