#include "Features/Signing/SubmissionIDField.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Typo.h"
#include "Platform/Localization.h"

namespace vantle {

SubmissionIDField::SubmissionIDField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFrame(false);
    setFont(DS::Typo::font(DS::FontToken::mono));
    setAccessibleName(localized("Submission ID"));
    setToolTip(localized("Submission ID"));
    setTextMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    applyColors();
    connect(&Appearance::instance(), &Appearance::changed, this, [this] { applyColors(); });
}

void SubmissionIDField::applyColors() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, DS::Palette::secondaryText());
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
}

} // namespace vantle
