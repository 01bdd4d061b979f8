#include "Services/CodeSigning.h"

#include "DMGEngine/BuildError.h"
#include "DMGEngine/ProcessError.h"
#include "DMGEngine/ToolPaths.h"
#include "Platform/CancellationError.h"

#include <optional>

namespace vantle::CodeSigning {

namespace {

// A run that could not be started or was cancelled is none: its fields keep their empty values.
std::optional<ProcessResult> tryRun(const QString& tool, const QStringList& arguments,
                                    const CancellationToken& cancellation) {
    try {
        return ProcessRunner::run(tool, arguments, {}, cancellation);
    } catch (...) {
        return std::nullopt;
    }
}

QStringList nonEmptyLines(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void readDescription(const QString& output, SignatureReport& report) {
    for (const QString& line : nonEmptyLines(output)) {
        if (line.startsWith(QLatin1String("Identifier=")))
            report.identifier = line.mid(11);
        if (line.startsWith(QLatin1String("Authority=")))
            report.authorities.append(line.mid(10));
        if (line.startsWith(QLatin1String("TeamIdentifier="))) {
            const QString team = line.mid(15);
            report.teamIdentifier =
                team == QLatin1String("not set") ? std::nullopt : std::optional<QString>(team);
        }
        if (line.startsWith(QLatin1String("Signature=adhoc")))
            report.isAdHoc = true;
        if (line.startsWith(QLatin1String("Timestamp=")))
            report.timestamp = line.mid(10);
        if (line.startsWith(QLatin1String("CodeDirectory"))) {
            if (line.contains(QLatin1String("(runtime")) || line.contains(QLatin1String(",runtime")))
                report.hardenedRuntime = true;
        } else if (line.startsWith(QLatin1String("Runtime Version="))) {
            report.hardenedRuntime = report.hardenedRuntime || line.contains(QLatin1Char('.'));
        }
    }
}

QStringList assessmentArguments(const QString& path, SignatureReport::Target target) {
    if (target == SignatureReport::Target::diskImage)
        return {QStringLiteral("--assess"),
                QStringLiteral("--type"),
                QStringLiteral("open"),
                QStringLiteral("--context"),
                QStringLiteral("context:primary-signature"),
                QStringLiteral("-vv"),
                path};
    return {QStringLiteral("--assess"), QStringLiteral("--type"), QStringLiteral("execute"),
            QStringLiteral("-vv"), path};
}

std::optional<SigningIdentity> identityFromLine(const QString& line) {
    // At most two splits: a name holding a double quote keeps it.
    const qsizetype firstQuote = line.indexOf(QLatin1Char('"'));
    if (firstQuote < 0)
        return std::nullopt;
    const QString head = line.left(firstQuote);
    const QString rest = line.mid(firstQuote + 1);
    const qsizetype secondQuote = rest.indexOf(QLatin1Char('"'));
    const QString name = secondQuote < 0 ? rest : rest.left(secondQuote);
    for (const QString& token : head.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token.size() == 40)
            return SigningIdentity{token, name};
    }
    return std::nullopt;
}

} // namespace

SignatureReport inspect(const QString& path, SignatureReport::Target target,
                        const CancellationToken& cancellation) {
    SignatureReport report = SignatureReport::empty(target);

    const std::optional<ProcessResult> described =
        tryRun(ToolPaths::kCodesign, {QStringLiteral("-dvvv"), path}, cancellation);
    if (!described || described->status != 0 ||
        described->combined().contains(QLatin1String("not signed at all")))
        return report;
    report.isSigned = true;
    readDescription(described->combined(), report);

    QStringList verify{QStringLiteral("--verify")};
    if (target == SignatureReport::Target::app)
        verify.append(QStringLiteral("--deep"));
    verify << QStringLiteral("--strict") << QStringLiteral("--verbose=2") << path;
    if (const std::optional<ProcessResult> verified = tryRun(ToolPaths::kCodesign, verify, cancellation)) {
        report.verifies = verified->status == 0;
        report.verifyMessage = verified->combined().trimmed();
    }

    if (const std::optional<ProcessResult> assessed =
            tryRun(ToolPaths::kSpctl, assessmentArguments(path, target), cancellation)) {
        report.gatekeeperAccepted = assessed->status == 0;
        for (const QString& line : nonEmptyLines(assessed->combined())) {
            if (line.startsWith(QLatin1String("source="))) {
                report.gatekeeperSource = line.mid(7);
                break;
            }
        }
    }

    // An ad-hoc signature cannot carry a notarization ticket: it is not looked for.
    if (!report.isAdHoc) {
        if (const std::optional<ProcessResult> stapled =
                tryRun(ToolPaths::kXcrun, {QStringLiteral("stapler"), QStringLiteral("validate"), path},
                       cancellation))
            report.ticketStapled = stapled->status == 0;
    }
    // A run stopped half way leaves rows that were never checked ("changed after signing" for a
    // verification that never ran): a cancelled inspection is the empty report, whenever it stops.
    if (cancellation.isCancelled())
        return SignatureReport::empty(target);
    return report;
}

SigningIdentityListing identities(const CancellationToken& cancellation) {
    ProcessResult listed;
    try {
        listed = ProcessRunner::runChecked(ToolPaths::kSecurity,
                                           {QStringLiteral("find-identity"), QStringLiteral("-v"),
                                            QStringLiteral("-p"), QStringLiteral("codesigning")},
                                           {}, cancellation);
    } catch (const CancellationError&) {
        return SigningIdentityListing::wasCancelled();
    } catch (...) {
        return SigningIdentityListing::failedWith(userMessage(std::current_exception()));
    }
    QList<SigningIdentity> found;
    for (const QString& line : nonEmptyLines(listed.stdout)) {
        if (std::optional<SigningIdentity> identity = identityFromLine(line))
            found.append(*identity);
    }
    return SigningIdentityListing::found(std::move(found));
}

void signDiskImage(const QString& path, const SigningIdentity& identity,
                   const ProcessRunner::LineHandler& onLine, const CancellationToken& cancellation) {
    ProcessRunner::runChecked(ToolPaths::kCodesign,
                              {QStringLiteral("--sign"), identity.hash, QStringLiteral("--timestamp"),
                               QStringLiteral("--force"), QStringLiteral("--verbose"), path},
                              onLine, cancellation);
}

} // namespace vantle::CodeSigning
