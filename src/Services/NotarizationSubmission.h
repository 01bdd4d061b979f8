#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

namespace vantle::Notarization {

// One notary submission as the tool reports it.
struct Submission {
    QString id;
    // As reported ("In Progress", "Accepted", "Invalid", "Rejected" …) or the caller's default.
    QString status;
    std::optional<QString> message;

    // The service has given its verdict: "Accepted", "Invalid" or "Rejected", in any letter case.
    bool finished() const;

    bool operator==(const Submission&) const = default;
};

inline size_t qHash(const Submission& submission, size_t seed = 0) {
    return qHashMulti(seed, submission.id, submission.status, submission.message.value_or(QString()),
                      submission.message.has_value());
}

} // namespace vantle::Notarization
