#pragma once

#include "FakeHTTPServer.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

namespace vantle::test {

// The notary service, its upload store and the ticket service as the tests need them, each a
// FakeHTTPServer of its own:
// - the notary service accepts a request only with an ES256 token that the test's public key
//   verifies (kid, issuer, audience, a lifetime of at most 20 minutes that covers its own clock),
//   creates submissions with upload credentials of its own making, and replays a status sequence
//   for each (the last status repeats);
// - the upload store accepts a PUT only with a Signature Version 4 signature made with the
//   secret and session token the notary service issued, over the body that arrives;
// - the ticket service answers CloudKit-style record lookups from its table of tickets.
class FakeNotaryServices {
public:
    // `publicKeyPEM`: the key the tokens must verify with; `keyID`, `issuer`: what they must name.
    FakeNotaryServices(QByteArray publicKeyPEM, QString keyID, QString issuer);

    QString notaryAddress() const { return m_notary->address(); }
    QString uploadAddress() const { return m_upload->address(); }
    QString ticketAddress() const { return m_tickets->address() + QStringLiteral("/lookup"); }

    // Statuses each new submission goes through, one a status request.
    void setStatusSequence(const QStringList& statuses);
    // Seconds the service's clock runs ahead of this computer's (tokens look older to it).
    void setClockOffset(qint64 seconds);
    void setLog(const QByteArray& log);
    // Lists an entry with no readable id or status in the history, as a damaged record would be.
    void addUnreadableHistoryEntry();
    void addTicket(const QString& recordName, const QByteArray& ticket);
    // Called with each upload the store accepted, on the store's thread (addTicket may be called).
    void setOnUpload(std::function<void(const QByteArray& upload)> onUpload);

    // What arrived at the upload store for each submission id, and the ids created.
    QHash<QString, QByteArray> uploads() const;
    QStringList submissionIDs() const;
    // Status requests seen; requests the notary service refused for their token.
    int statusRequests() const;
    int refusedTokens() const;
    int notaryRequests() const { return int(m_notary->requests().size()); }

private:
    struct State;
    FakeHTTPServer::Response notary(const FakeHTTPServer::Request& request);
    FakeHTTPServer::Response store(const FakeHTTPServer::Request& request);
    FakeHTTPServer::Response storeChecked(const FakeHTTPServer::Request& request);
    FakeHTTPServer::Response lookup(const FakeHTTPServer::Request& request);
    bool tokenHolds(const QByteArray& authorization);

    QByteArray m_publicKey;
    QString m_keyID;
    QString m_issuer;
    std::shared_ptr<State> m_state;
    std::unique_ptr<FakeHTTPServer> m_notary;
    std::unique_ptr<FakeHTTPServer> m_upload;
    std::unique_ptr<FakeHTTPServer> m_tickets;
};

} // namespace vantle::test
