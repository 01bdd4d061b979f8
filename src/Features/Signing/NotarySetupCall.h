#pragma once

#include <functional>

class QWidget;

namespace vantle::NotarySetupCall {

// Shows the notarization credentials sheet over `parent`; `done(true)` once it has saved or
// adopted a profile (the profile's name is then the stored setting "notaryKeychainProfile").
void show(QWidget* parent, std::function<void(bool saved)> done);

} // namespace vantle::NotarySetupCall
