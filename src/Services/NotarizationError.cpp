#include "Services/NotarizationError.h"

#include "Platform/Localization.h"

namespace vantle::Notarization {

NotarizationError::NotarizationError(Kind kind, QString text, const QString& message)
    : Error(message), m_kind(kind), m_text(std::move(text)) {}

NotarizationError NotarizationError::unexpectedOutput(const QString& text) {
    return {Kind::unexpectedOutput, text,
            localized("notarytool returned something unexpected: %1").arg(text)};
}

NotarizationError NotarizationError::noProfile() {
    return {Kind::noProfile,
            {},
            localized("Set up notarization credentials first (Signing & Notarization ▸ Set Up).")};
}

NotarizationError NotarizationError::invalidProfileName(const QString& name) {
    return {Kind::invalidProfileName, name,
            localized(
                "“%1” cannot be a profile name. Use letters, digits, blanks, dots, hyphens and underscores, "
                "beginning with a letter or digit.")
                .arg(name)};
}

} // namespace vantle::Notarization
