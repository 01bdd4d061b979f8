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

NotarizationError NotarizationError::invalidSubmissionID(const QString& id) {
    // The id may come from anywhere in the tool's output: only its beginning is shown.
    const QString shown = id.left(60);
    return {Kind::invalidSubmissionID, shown,
            localized("“%1” is not a notary submission id. A submission id is a UUID.").arg(shown)};
}

} // namespace vantle::Notarization
