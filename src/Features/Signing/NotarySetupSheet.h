#pragma once

#include <QDialog>
#include <functional>

namespace vantle {

// The notarization credentials sheet: the user settles which notary profile every notarization
// uses, by adopting a profile that already exists once the notary service has accepted it, or by
// storing an App Store Connect API key under a new profile name. Only the profile name is kept,
// in the user default "notaryKeychainProfile"; the credentials go once to the notary tool.
// Shown by the Signing page and the setup wizard's signing step.
class NotarySetupSheet : public QDialog {
    Q_OBJECT

public:
    using Done = std::function<void(bool saved)>;

    // Opens the sheet window-modal over `parent`, bound to "notaryKeychainProfile". `done(true)`
    // is called once, after the sheet adopted an existing profile or stored new credentials; it
    // is never called with false. Cancel, Escape and closing the sheet stop a running check or
    // save and call nothing: a late result is dropped. The sheet deletes itself when closed.
    static void show(QWidget* parent, Done done);
    using QDialog::show;

    NotarySetupSheet(Done done, QWidget* parent);
    ~NotarySetupSheet() override;

private:
    Done m_done;
};

} // namespace vantle
