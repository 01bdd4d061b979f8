#pragma once

#include "Features/Signing/NotarySetupState.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;

namespace vantle {

class ActivitySpinner;
class DSButton;
class DSLabel;
class FormRow;
class WheelSafePicker;

namespace platform {
class UserDefaults;
}

// The notarization credentials sheet: the user settles which notary profile every notarization
// uses, by adopting a profile that already exists once the notary service has accepted it, or by
// storing an App Store Connect API key under a new profile name. Only the profile name is kept,
// in the user default "notaryKeychainProfile"; the credentials go once to the notary tool.
// Shown by the Signing page and the setup wizard's signing step.
class NotarySetupSheet : public QDialog {
    Q_OBJECT

public:
    using Done = std::function<void(bool saved)>;
    // The key-file chooser: the chosen file's path, none when the user cancels.
    using ChooseKeyFile = std::function<std::optional<QString>(QWidget* parent)>;

    // Opens the sheet window-modal over `parent`, bound to "notaryKeychainProfile". `done(true)`
    // is called once, after the sheet adopted an existing profile or stored new credentials; it
    // is never called with false. Cancel, Escape and closing the sheet close it at once and leave
    // a running check or save to finish: a profile it adopts is still written and `done(true)`
    // still called, though the sheet is gone. The sheet deletes itself when closed.
    static void show(QWidget* parent, Done done);
    using QDialog::show;

    // What the sheet calls outside itself; the application's own unless a test replaces them.
    struct Services {
        ChooseKeyFile chooseKeyFile = standardKeyFileChooser();
        NotarySetupState::Store store = NotarySetupState::defaultStore();
        NotarySetupState::Validate validate = NotarySetupState::defaultValidate();
        // The height the screen under a window gives it, title bar included.
        std::function<int(const QWidget& window)> screenHeight = standardScreenHeight();
    };

    NotarySetupSheet(platform::UserDefaults& defaults, Done done, QWidget* parent = nullptr);
    NotarySetupSheet(platform::UserDefaults& defaults, Done done, QWidget* parent, Services services);
    ~NotarySetupSheet() override;

    // A standard open panel: one file, no folders, no file-type filter.
    static ChooseKeyFile standardKeyFileChooser();
    // The available height of the window's screen; unlimited without a screen.
    static std::function<int(const QWidget& window)> standardScreenHeight();

    NotarySetupState& state() const { return *m_state; }

    // Cancel, Escape and closing come here: the sheet stops showing the running check or save.
    void reject() override;

    // The form above the buttons, which scrolls when the screen has no room for all of it.
    QScrollArea* formArea() const { return m_scroll; }
    // The buttons' row, always shown under the form.
    QWidget* buttonRow() const { return m_footer; }

private:
    void refresh();
    // As tall as the form and the buttons need, but no taller than the screen gives.
    void fitHeight();
    int naturalHeight() const;
    int roomOnScreen() const;
    void methodChosen(int index);
    void chooseKeyFile();

    ChooseKeyFile m_chooseKeyFile;
    std::function<int(const QWidget& window)> m_screenHeight;
    NotarySetupState* m_state;
    QLineEdit* m_existing;
    DSButton* m_use;
    QLineEdit* m_name;
    WheelSafePicker* m_method;
    QList<FormRow*> m_appleIDRows;
    QList<FormRow*> m_apiKeyRows;
    QLineEdit* m_appleID;
    QLineEdit* m_teamID;
    QLineEdit* m_password;
    QLineEdit* m_keyPath;
    QLineEdit* m_keyID;
    QLineEdit* m_issuer;
    DSLabel* m_error;
    ActivitySpinner* m_spinner;
    DSLabel* m_checking;
    DSButton* m_cancel;
    DSButton* m_save;
    QWidget* m_form = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_footer = nullptr;
};

} // namespace vantle
