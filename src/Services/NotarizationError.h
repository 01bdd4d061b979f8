#pragma once

#include "Platform/Error.h"

#include <QString>

namespace vantle::Notarization {

// The failures of the notarization client that are not a tool's own.
class NotarizationError : public Error {
public:
    enum class Kind {
        unexpectedOutput, // payload: the text
        noProfile,
        invalidProfileName,  // payload: the name
        invalidSubmissionID, // payload: the id (its first characters)
    };

    static NotarizationError unexpectedOutput(const QString& text);
    static NotarizationError noProfile();
    // A profile name is kept as a file name in the tool's store, so only plain names pass.
    static NotarizationError invalidProfileName(const QString& name);
    // A submission id becomes a command-line argument and a path of the service's address, so
    // only a UUID passes.
    static NotarizationError invalidSubmissionID(const QString& id);

    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }

private:
    NotarizationError(Kind kind, QString text, const QString& message);
    Kind m_kind;
    QString m_text;
};

} // namespace vantle::Notarization
