#include "Features/Signing/NotarySetupCall.h"

#include "Platform/Localization.h"

#include <QMessageBox>

namespace vantle::NotarySetupCall {

// Stands in for the credentials sheet until it joins this folder: says how a profile is made.
void show(QWidget* parent, std::function<void(bool saved)> done) {
    QMessageBox::information(parent, localized("Notarization Credentials"),
                             localized("Store a notary profile with “xcrun notarytool store-credentials” and "
                                       "enter its name in Settings ▸ Signing."));
    if (done)
        done(false);
}

} // namespace vantle::NotarySetupCall
