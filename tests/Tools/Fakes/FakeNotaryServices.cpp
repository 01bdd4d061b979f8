#include "FakeNotaryServices.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QUuid>
#include <openssl/bio.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace vantle::test {

struct FakeNotaryServices::State {
    std::mutex mutex;
    QStringList sequence{QStringLiteral("Accepted")};
    qint64 clockOffset = 0;
    QByteArray log = "{\"status\": \"Accepted\", \"issues\": null}";
    QHash<QString, QByteArray> tickets;
    struct Submission {
        QString name;
        QString accessKey;
        QString secret;
        QString token;
        QString object;
        int polls = 0;
    };
    QHash<QString, Submission> submissions;
    QStringList order;
    int unreadableEntries = 0;
    QHash<QString, QByteArray> uploads;
    int statusRequests = 0;
    int refusedTokens = 0;
    std::function<void(const QByteArray&)> onUpload;
};

namespace {

using Response = FakeHTTPServer::Response;

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Response error(int status, const QString& detail) {
    return {status, json({{"errors", QJsonArray{QJsonObject{{"status", QString::number(status)},
                                                            {"title", "refused"},
                                                            {"detail", detail}}}}})};
}

std::optional<QByteArray> base64URL(const QByteArray& text) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                                 QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional<QByteArray>(decoded.decoded) : std::nullopt;
}

// ES256 over `input`: the 64 bytes r || s checked with the public key.
bool verifyES256(const QByteArray& publicKeyPEM, const QByteArray& input, const QByteArray& raw) {
    if (raw.size() != 64)
        return false;
    BIO* bio = BIO_new_mem_buf(publicKeyPEM.constData(), int(publicKeyPEM.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ECDSA_SIG* signature = ECDSA_SIG_new();
    ECDSA_SIG_set0(signature, BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.constData()), 32, nullptr),
                   BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.constData()) + 32, 32, nullptr));
    unsigned char* der = nullptr;
    const int derLength = i2d_ECDSA_SIG(signature, &der);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool holds = key && derLength > 0 &&
                       EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                       EVP_DigestVerify(context, der, size_t(derLength),
                                        reinterpret_cast<const unsigned char*>(input.constData()),
                                        size_t(input.size())) == 1;
    EVP_MD_CTX_free(context);
    OPENSSL_free(der);
    ECDSA_SIG_free(signature);
    EVP_PKEY_free(key);
    return holds;
}

QByteArray hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QJsonObject submissionData(const QString& id, const QString& name, const QString& status) {
    return {{"id", id},
            {"type", "submissions"},
            {"attributes",
             QJsonObject{{"name", name}, {"status", status}, {"createdDate", "2026-12-17T00:00:00.000Z"}}}};
}

} // namespace

FakeNotaryServices::FakeNotaryServices(QByteArray publicKeyPEM, QString keyID, QString issuer)
    : m_publicKey(std::move(publicKeyPEM)), m_keyID(std::move(keyID)), m_issuer(std::move(issuer)),
      m_state(std::make_shared<State>()) {
    m_notary = std::make_unique<FakeHTTPServer>([this](const auto& request) { return notary(request); });
    m_upload = std::make_unique<FakeHTTPServer>([this](const auto& request) { return store(request); });
    m_tickets = std::make_unique<FakeHTTPServer>([this](const auto& request) { return lookup(request); });
}

void FakeNotaryServices::setStatusSequence(const QStringList& statuses) {
    std::lock_guard lock(m_state->mutex);
    m_state->sequence = statuses;
}

void FakeNotaryServices::setClockOffset(qint64 seconds) {
    std::lock_guard lock(m_state->mutex);
    m_state->clockOffset = seconds;
}

void FakeNotaryServices::setLog(const QByteArray& log) {
    std::lock_guard lock(m_state->mutex);
    m_state->log = log;
}

void FakeNotaryServices::addUnreadableHistoryEntry() {
    const std::lock_guard lock(m_state->mutex);
    ++m_state->unreadableEntries;
}

void FakeNotaryServices::addTicket(const QString& recordName, const QByteArray& ticket) {
    std::lock_guard lock(m_state->mutex);
    m_state->tickets.insert(recordName, ticket);
}

void FakeNotaryServices::setOnUpload(std::function<void(const QByteArray& upload)> onUpload) {
    std::lock_guard lock(m_state->mutex);
    m_state->onUpload = std::move(onUpload);
}

QHash<QString, QByteArray> FakeNotaryServices::uploads() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->uploads;
}

QStringList FakeNotaryServices::submissionIDs() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->order;
}

int FakeNotaryServices::statusRequests() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->statusRequests;
}

int FakeNotaryServices::refusedTokens() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->refusedTokens;
}

bool FakeNotaryServices::tokenHolds(const QByteArray& authorization) {
    if (!authorization.startsWith("Bearer "))
        return false;
    const QList<QByteArray> parts = authorization.mid(7).split('.');
    if (parts.size() != 3)
        return false;
    const auto header = base64URL(parts[0]);
    const auto claims = base64URL(parts[1]);
    const auto signature = base64URL(parts[2]);
    if (!header || !claims || !signature || !verifyES256(m_publicKey, parts[0] + '.' + parts[1], *signature))
        return false;
    const QJsonObject head = QJsonDocument::fromJson(*header).object();
    const QJsonObject body = QJsonDocument::fromJson(*claims).object();
    const qint64 now = QDateTime::currentSecsSinceEpoch() + m_state->clockOffset;
    const qint64 issued = body.value("iat").toInteger();
    const qint64 expires = body.value("exp").toInteger();
    return head.value("alg") == "ES256" && head.value("kid") == m_keyID && body.value("iss") == m_issuer &&
           body.value("aud") == "appstoreconnect-v1" && expires > issued && expires - issued <= 20 * 60 &&
           issued <= now + 60 && now < expires;
}

Response FakeNotaryServices::notary(const FakeHTTPServer::Request& request) {
    std::lock_guard lock(m_state->mutex);
    if (request.path.startsWith("/logs/"))
        return {200, m_state->log, "text/plain"};
    if (!tokenHolds(request.headers.value("authorization"))) {
        ++m_state->refusedTokens;
        return error(401, "Unable to authenticate.");
    }
    const QByteArray prefix = "/notary/v2/submissions";
    if (request.method == "GET" && request.path == prefix) {
        QJsonArray list;
        for (const QString& id : m_state->order)
            list.append(submissionData(id, m_state->submissions[id].name, m_state->sequence.last()));
        for (int i = 0; i < m_state->unreadableEntries; ++i)
            list.append(QJsonObject{{"id", "not-an-id"}, {"type", "submissions"}});
        return {200, json({{"data", list}, {"meta", QJsonObject{}}})};
    }
    if (request.method == "POST" && request.path == prefix) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString sha256 = body.value("sha256").toString();
        const QString name = body.value("submissionName").toString();
        if (sha256.size() != 64 || name.isEmpty())
            return error(400, "sha256 and submissionName are required");
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        State::Submission submission{
            name, "ASIA" + QUuid::createUuid().toString(QUuid::Id128).left(16).toUpper(),
            QUuid::createUuid().toString(QUuid::Id128),
            QUuid::createUuid().toString(QUuid::Id128) + "/session+token=", "prod/" + id + "/" + name};
        m_state->submissions.insert(id, submission);
        m_state->order.append(id);
        return {200, json({{"data",
                            QJsonObject{{"id", id},
                                        {"type", "newSubmissions"},
                                        {"attributes", QJsonObject{{"awsAccessKeyId", submission.accessKey},
                                                                   {"awsSecretAccessKey", submission.secret},
                                                                   {"awsSessionToken", submission.token},
                                                                   {"bucket", "notary-submissions-prod"},
                                                                   {"object", submission.object}}}}},
                           {"meta", QJsonObject{}}})};
    }
    const QList<QByteArray> parts = request.path.mid(prefix.size() + 1).split('/');
    const QString id = QString::fromLatin1(parts.value(0));
    if (request.method != "GET" || !request.path.startsWith(QByteArray(prefix + '/')) ||
        !m_state->submissions.contains(id))
        return error(404, "There is no such submission.");
    if (parts.size() == 2 && parts[1] == "logs")
        return {200, json({{"data", QJsonObject{{"id", id},
                                                {"type", "submissionsLog"},
                                                {"attributes",
                                                 QJsonObject{{"developerLogUrl", QString(m_notary->address() +
                                                                                         "/logs/" + id)}}}}},
                           {"meta", QJsonObject{}}})};
    ++m_state->statusRequests;
    State::Submission& submission = m_state->submissions[id];
    const QString status =
        m_state->sequence.value(std::min<int>(submission.polls++, m_state->sequence.size() - 1));
    return {200, json({{"data", submissionData(id, submission.name, status)}, {"meta", QJsonObject{}}})};
}

Response FakeNotaryServices::store(const FakeHTTPServer::Request& request) {
    const Response response = storeChecked(request);
    std::function<void(const QByteArray&)> onUpload;
    {
        std::lock_guard lock(m_state->mutex);
        onUpload = m_state->onUpload;
    }
    // Outside the lock: the hook may add a ticket.
    if (response.status == 200 && onUpload)
        onUpload(request.body);
    return response;
}

// Signature Version 4 recomputed from what arrived: the credential must be one the notary
// service issued, the session token must be signed, and the payload hash must be the body's.
Response FakeNotaryServices::storeChecked(const FakeHTTPServer::Request& request) {
    std::lock_guard lock(m_state->mutex);
    const QByteArray authorization = request.headers.value("authorization");
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        "AWS4-HMAC-SHA256 Credential=([^/]+)/(\\d{8})/([^/]+)/s3/aws4_request, "
        "SignedHeaders=([a-z0-9;-]+), Signature=([0-9a-f]{64})"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(authorization));
    if (request.method != "PUT" || !match.hasMatch())
        return {403, "<Error><Code>AccessDenied</Code></Error>", "application/xml"};
    QString id;
    for (auto it = m_state->submissions.cbegin(); it != m_state->submissions.cend(); ++it) {
        if (it->accessKey == match.captured(1))
            id = it.key();
    }
    if (id.isEmpty())
        return {403, "<Error><Code>InvalidAccessKeyId</Code></Error>", "application/xml"};
    const State::Submission& submission = m_state->submissions[id];
    const QByteArray payloadHash = request.headers.value("x-amz-content-sha256");
    const QByteArrayList signedNames = match.captured(4).toLatin1().split(';');
    if (payloadHash != QCryptographicHash::hash(request.body, QCryptographicHash::Sha256).toHex() ||
        request.headers.value("x-amz-security-token") != submission.token.toUtf8() ||
        !signedNames.contains("x-amz-security-token") || !signedNames.contains("host") ||
        QByteArray::fromPercentEncoding(request.path) !=
            "/notary-submissions-prod/" + submission.object.toUtf8())
        return {400, "<Error><Code>BadDigestOrToken</Code></Error>", "application/xml"};
    QByteArray canonicalHeaders;
    for (const QByteArray& name : signedNames)
        canonicalHeaders += name + ':' + request.headers.value(name) + '\n';
    const QByteArray canonicalRequest = request.method + '\n' + request.path + "\n\n" + canonicalHeaders +
                                        '\n' + match.captured(4).toLatin1() + '\n' + payloadHash;
    const QByteArray date = match.captured(2).toLatin1();
    const QByteArray region = match.captured(3).toLatin1();
    const QByteArray scope = date + '/' + region + "/s3/aws4_request";
    const QByteArray stringToSign =
        "AWS4-HMAC-SHA256\n" + request.headers.value("x-amz-date") + '\n' + scope + '\n' +
        QCryptographicHash::hash(canonicalRequest, QCryptographicHash::Sha256).toHex();
    const QByteArray key =
        hmac(hmac(hmac(hmac("AWS4" + submission.secret.toUtf8(), date), region), "s3"), "aws4_request");
    if (hmac(key, stringToSign).toHex() != match.captured(5).toLatin1())
        return {403, "<Error><Code>SignatureDoesNotMatch</Code></Error>", "application/xml"};
    m_state->uploads.insert(id, request.body);
    return {200, {}, "application/xml"};
}

Response FakeNotaryServices::lookup(const FakeHTTPServer::Request& request) {
    std::lock_guard lock(m_state->mutex);
    QJsonArray records;
    for (const QJsonValue& value :
         QJsonDocument::fromJson(request.body).object().value("records").toArray()) {
        const QString name = value.toObject().value("recordName").toString();
        if (m_state->tickets.contains(name))
            records.append(QJsonObject{
                {"recordName", name},
                {"recordType", "DeveloperIDTicket"},
                {"fields", QJsonObject{{"signedTicket",
                                        QJsonObject{{"type", "BYTES"},
                                                    {"value", QString::fromLatin1(
                                                                  m_state->tickets[name].toBase64())}}}}}});
        else
            records.append(QJsonObject{
                {"recordName", name}, {"reason", "Record not found"}, {"serverErrorCode", "NOT_FOUND"}});
    }
    return {200, json({{"records", records}})};
}

} // namespace vantle::test
