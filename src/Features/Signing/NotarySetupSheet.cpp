#include "Features/Signing/NotarySetupSheet.h"

#include "Platform/Localization.h"

namespace vantle {

void NotarySetupSheet::show(QWidget* parent, Done done) {
    auto* sheet = new NotarySetupSheet(std::move(done), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

NotarySetupSheet::NotarySetupSheet(Done done, QWidget* parent) : QDialog(parent), m_done(std::move(done)) {
    setWindowTitle(localized("Set Up Notarization"));
}

NotarySetupSheet::~NotarySetupSheet() = default;

} // namespace vantle
