#pragma once

#include "Tools/xcrun/APIKey.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

namespace vantle::xcrun {

// The notary service's public web API (JSON:API bodies under /notary/v2), each call signed with a
// fresh token of the API key. Every failure is a NotaryError with one line: a refused token says
// so, as does any other status the service answers with.
class NotaryService {
public:
    // `base` is the service's address (VANTLE_NOTARY_URL or its default).
    NotaryService(QUrl base, const APIKey& key);

    struct Upload {
        QString id;
        QString bucket;
        QString object;
        QString accessKeyID;
        QString secretAccessKey;
        QString sessionToken;
    };
    struct Submission {
        QString id;
        QString name;
        QString status; // "In Progress", "Accepted", "Invalid", "Rejected"
        QString createdDate;
    };

    // Creates a submission for a file with this SHA-256 (hexadecimal) and name.
    Upload create(const QByteArray& sha256, const QString& name) const;
    Submission status(const QString& id) const;
    // The address of the submission's developer log.
    QUrl logAddress(const QString& id) const;
    // Proves the key with one authenticated request; throws NotaryError when the service refuses it.
    void validateKey() const;
    // The team's recent submissions, newest first as the service lists them.
    QList<Submission> history() const;

private:
    QJsonObject call(const QByteArray& method, const QString& path, const QByteArray& body = {}) const;
    QUrl m_base;
    const APIKey& m_key;
};

} // namespace vantle::xcrun
