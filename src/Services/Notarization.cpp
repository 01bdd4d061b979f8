#include "Services/Notarization.h"

#include "DMGEngine/ProcessError.h"
#include "DMGEngine/ToolPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace vantle::Notarization {

namespace {

constexpr int kUnexpectedOutputShown = 300;

QStringList notarytool(std::initializer_list<QString> arguments) {
    QStringList all{QStringLiteral("notarytool")};
    for (const QString& argument : arguments)
        all.append(argument);
    return all;
}

void requirePlainName(const QString& profile) {
    if (!isPlainProfileName(profile))
        throw NotarizationError::invalidProfileName(profile);
}

void requireSubmissionID(const QString& id) {
    if (!isSubmissionID(id))
        throw NotarizationError::invalidSubmissionID(id);
}

ProcessResult runChecked(const QStringList& arguments, const ProcessRunner::LineHandler& onLine,
                         const CancellationToken& cancellation,
                         const ProcessRunner::Environment& environment = {}) {
    return ProcessRunner::runChecked(ToolPaths::kXcrun, arguments, onLine, cancellation, environment);
}

// The submission in the tool's JSON output, with `defaultStatus` when it names none; none when
// the output is not a JSON object with a text "id".
std::optional<Submission> parseSubmission(const QString& output, const QString& defaultStatus,
                                          bool* namedStatus) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(output.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.value(QLatin1String("id")).isString())
        return std::nullopt;
    Submission submission;
    submission.id = object.value(QLatin1String("id")).toString();
    const QJsonValue status = object.value(QLatin1String("status"));
    *namedStatus = status.isString();
    submission.status = status.isString() ? status.toString() : defaultStatus;
    if (const QJsonValue message = object.value(QLatin1String("message")); message.isString())
        submission.message = message.toString();
    return submission;
}

NotarizationError unexpected(const QString& output) {
    return NotarizationError::unexpectedOutput(output.left(kUnexpectedOutputShown));
}

// The submission of the tool's output, whose id must be a UUID before anyone uses it.
Submission readSubmission(const ProcessResult& result, const QString& defaultStatus, bool* namedStatus) {
    const std::optional<Submission> submission = parseSubmission(result.stdout, defaultStatus, namedStatus);
    if (!submission)
        throw unexpected(result.stdout);
    requireSubmissionID(submission->id);
    return *submission;
}

} // namespace

bool Submission::finished() const {
    for (const char* verdict : {"Accepted", "Invalid", "Rejected"}) {
        if (status.compare(QLatin1String(verdict), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isSubmissionID(const QString& id) {
    static const QRegularExpression kUUID(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // "$" also matches before a final line feed: the length rules that out.
    return id.size() == 36 && kUUID.match(id).hasMatch();
}

bool isPlainProfileName(const QString& profile) {
    static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9 ._-]{0,63}$"));
    return kPlain.match(profile).hasMatch();
}

void storeCredentials(const QString& profile, const Credentials& credentials,
                      const ProcessRunner::LineHandler& onLine, const CancellationToken& cancellation) {
    requirePlainName(profile);
    if (const auto* apiKey = std::get_if<APIKeyCredentials>(&credentials)) {
        QStringList arguments =
            notarytool({QStringLiteral("store-credentials"), profile, QStringLiteral("--key"),
                        apiKey->keyPath, QStringLiteral("--key-id"), apiKey->keyID});
        if (apiKey->issuer && !apiKey->issuer->isEmpty())
            arguments << QStringLiteral("--issuer") << *apiKey->issuer;
        runChecked(arguments, onLine, cancellation);
        return;
    }
    const auto& appleID = std::get<AppleIDCredentials>(credentials);
    runChecked(
        notarytool({QStringLiteral("store-credentials"), profile, QStringLiteral("--apple-id"),
                    appleID.appleID, QStringLiteral("--team-id"), appleID.team, QStringLiteral("--password"),
                    QStringLiteral("@env:") + QLatin1String(kPasswordVariable)}),
        onLine, cancellation, {{QString::fromLatin1(kPasswordVariable), appleID.appPassword}});
}

std::exception_ptr validateProfile(const QString& profile, const CancellationToken& cancellation) {
    try {
        requirePlainName(profile);
        runChecked(notarytool({QStringLiteral("history"), QStringLiteral("--keychain-profile"), profile,
                               QStringLiteral("--output-format"), QStringLiteral("json")}),
                   {}, cancellation);
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

Submission submit(const QString& path, const QString& profile, const ProcessRunner::LineHandler& onLine,
                  const CancellationToken& cancellation) {
    requirePlainName(profile);
    const ProcessResult result =
        runChecked(notarytool({QStringLiteral("submit"), path, QStringLiteral("--keychain-profile"), profile,
                               QStringLiteral("--output-format"), QStringLiteral("json")}),
                   onLine, cancellation);
    bool namedStatus = false;
    return readSubmission(result, QStringLiteral("In Progress"), &namedStatus);
}

Submission wait(const QString& submissionID, const QString& profile, const ProcessRunner::LineHandler& onLine,
                const CancellationToken& cancellation) {
    requirePlainName(profile);
    requireSubmissionID(submissionID);
    const ProcessResult result = ProcessRunner::run(
        ToolPaths::kXcrun,
        notarytool({QStringLiteral("wait"), submissionID, QStringLiteral("--keychain-profile"), profile,
                    QStringLiteral("--output-format"), QStringLiteral("json")}),
        onLine, cancellation);
    bool namedStatus = false;
    const Submission submission = readSubmission(
        result, result.status == 0 ? QStringLiteral("Accepted") : QStringLiteral("Invalid"), &namedStatus);
    // A failing run that names no status never heard Apple's verdict (a network or sign-in
    // failure): it is the tool's failure, not a rejection.
    if (result.status != 0 && !namedStatus)
        throw ProcessError::fromResult(ToolPaths::kXcrun, result);
    return submission;
}

QString log(const QString& submissionID, const QString& profile, const CancellationToken& cancellation) {
    requirePlainName(profile);
    requireSubmissionID(submissionID);
    return runChecked(notarytool({QStringLiteral("log"), submissionID, QStringLiteral("--keychain-profile"),
                                  profile}),
                      {}, cancellation)
        .stdout;
}

void staple(const QString& path, const ProcessRunner::LineHandler& onLine,
            const CancellationToken& cancellation) {
    runChecked({QStringLiteral("stapler"), QStringLiteral("staple"), path}, onLine, cancellation);
}

} // namespace vantle::Notarization
