/*
 * Implements the notarytool subcommands on top of the profile store, the notary service and the
 * upload. runNotarytool() picks a handler by the first argument; the handler parses its own
 * options, checks them before it contacts the service, and returns the exit code. Failures travel
 * as exceptions to that one place, where they become a single error line and exit code 1. Progress
 * goes to stderr and results to stdout, so a script can read the output, as JSON where
 * --output-format is offered.
 */
#include "Tools/xcrun/NotaryTool.h"

#include "Platform/Localization.h"
#include "Tools/ServiceAddress.h"
#include "Tools/xcrun/APIKey.h"
#include "Tools/xcrun/HTTPClient.h"
#include "Tools/xcrun/NotaryError.h"
#include "Tools/xcrun/NotaryProfileStore.h"
#include "Tools/xcrun/NotaryService.h"
#include "Tools/xcrun/PrintLine.h"
#include "Tools/xcrun/S3Upload.h"
#include "Tools/xcrun/ToolArguments.h"
#include "Tools/xcrun/UUIDForm.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <cstdio>

namespace vantle::xcrun {

namespace {

// The key file Apple hands out is a few hundred bytes.
constexpr qint64 kLargestKeyFile = 16 << 10;
// Notary logs are JSON of some kilobytes; a longer one is cut here, with a note.
constexpr qint64 kLargestLog = 4 << 20;
constexpr int kDefaultPollMilliseconds = 15 * 1000;
constexpr char kPollVariable[] = "VANTLE_NOTARY_POLL_MILLISECONDS";

const QUrl kNotaryService(QStringLiteral("https://appstoreconnect.apple.com"));
const QUrl kUploadEndpoint(QStringLiteral("https://s3.us-west-2.amazonaws.com"));

const QString kProfile = QStringLiteral("--keychain-profile");
const QString kOutputFormat = QStringLiteral("--output-format");

// Without the option the output is text, as comparing an empty optional with "json" is false.
// Handlers call this early so that a value such as "xml" is refused before any request is made.
bool jsonOutput(const ToolArguments& arguments) {
    const std::optional<QString> format = arguments.value(kOutputFormat);
    if (format && *format != QLatin1String("json") && *format != QLatin1String("text"))
        throw NotaryError(localized("--output-format takes json or text"));
    return format == QLatin1String("json");
}

void printJSON(const QJsonObject& object) {
    printLine(stdout, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

// Callers keep the returned key in a local variable, because the NotaryService made from it holds
// only a reference.
APIKey profileKey(const ToolArguments& arguments) {
    const std::optional<QString> profile = arguments.value(kProfile);
    if (!profile)
        throw NotaryError(localized("name the stored credentials with --keychain-profile"));
    return NotaryProfileStore::load(*profile);
}

// `what` is an already localized noun for the message. None and two or more are refused alike.
QString onlyPositional(const ToolArguments& arguments, const QString& what) {
    if (arguments.positional().size() != 1)
        throw NotaryError(localized("expected one %1").arg(what));
    return arguments.positional().first();
}

// The check comes before the id is put into a request path, where a slash or a question mark would
// change the address being asked for.
QString submissionID(const ToolArguments& arguments) {
    const QString id = onlyPositional(arguments, localized("submission id"));
    if (!isUUID(id))
        throw NotaryError(localized("a submission id is a UUID (8-4-4-4-12 hexadecimal digits); the given "
                                    "id was refused"));
    return id;
}

// The result refers to `key`, which must therefore live at least as long as the service does.
NotaryService service(const APIKey& key) {
    return NotaryService(tools::ServiceAddress::resolve("VANTLE_NOTARY_URL", kNotaryService), key);
}

// Works in the order parse, read, validate, store, so a profile is written only after the service
// has accepted the key.
int storeCredentials(const QStringList& all) {
    const ToolArguments arguments(all,
                                  {QStringLiteral("--key"), QStringLiteral("--key-id"),
                                   QStringLiteral("--issuer"), QStringLiteral("--apple-id"),
                                   QStringLiteral("--team-id"), QStringLiteral("--password")},
                                  {});
    // These options are declared above so that they can be recognized here and refused with an
    // explanation.
    for (const char* appleIDOption : {"--apple-id", "--team-id", "--password"}) {
        if (arguments.has(QLatin1String(appleIDOption)))
            throw NotaryError(localized("the Apple ID method has no public API and cannot be used on this "
                                        "system; use an App Store Connect API key (--key, --key-id, "
                                        "--issuer). Nothing was stored."));
    }
    const QString profile = onlyPositional(arguments, localized("profile name"));
    const std::optional<QString> keyPath = arguments.value(QStringLiteral("--key"));
    const std::optional<QString> keyID = arguments.value(QStringLiteral("--key-id"));
    if (!keyPath || !keyID)
        throw NotaryError(
            localized("store-credentials needs --key and --key-id (and --issuer for a team key)"));
    QFile file(*keyPath);
    if (!file.open(QIODevice::ReadOnly))
        throw NotaryError(
            localized("the key file %1 could not be read: %2").arg(*keyPath, file.errorString()));
    // Reads one byte past the limit to tell a full-size file from a longer one without loading it
    // all: 16384 bytes pass, while 16385 bytes read mean the file is too large.
    const QByteArray pem = file.read(kLargestKeyFile + 1);
    if (pem.size() > kLargestKeyFile)
        throw NotaryError(localized("the key file %1 is too large to be an API key").arg(*keyPath));
    // The issuer may be absent; it is passed on as an empty optional and then left out of the
    // stored profile.
    const APIKey key = APIKey::load(pem, *keyID, arguments.value(QStringLiteral("--issuer")));

    printLine(stderr, localized("Validating your credentials..."));
    // Throws when the service refuses the key, which skips the store below and leaves an existing
    // profile of that name as it was.
    service(key).validateKey();
    NotaryProfileStore::store(profile, key);
    printLine(stdout, localized("Success. Credentials validated."));
    printLine(stdout, localized("Credentials saved as profile \"%1\" in %2.")
                          .arg(profile, QDir::toNativeSeparators(NotaryProfileStore::folder())));
    return 0;
}

int history(const QStringList& all) {
    const ToolArguments arguments(all, {kProfile, kOutputFormat}, {});
    if (!arguments.positional().isEmpty())
        throw NotaryError(localized("history takes no arguments besides its options"));
    const bool json = jsonOutput(arguments);
    const APIKey key = profileKey(arguments);
    const QList<NotaryService::Submission> submissions = service(key).history();
    // An empty history still prints a complete object, with "history" as an empty array.
    if (json) {
        QJsonArray list;
        for (const NotaryService::Submission& submission : submissions)
            list.append(QJsonObject{{QStringLiteral("id"), submission.id},
                                    {QStringLiteral("name"), submission.name},
                                    {QStringLiteral("status"), submission.status},
                                    {QStringLiteral("createdDate"), submission.createdDate}});
        printJSON({{QStringLiteral("history"), list},
                   {QStringLiteral("message"), QStringLiteral("Successfully received submission history.")}});
        return 0;
    }
    printLine(stdout, localized("Successfully received submission history."));
    for (const NotaryService::Submission& submission : submissions)
        printLine(stdout,
                  QStringLiteral("  --------------------------------------------------\n"
                                 "  createdDate: %1\n  id: %2\n  name: %3\n  status: %4")
                      .arg(submission.createdDate, submission.id, submission.name, submission.status));
    return 0;
}

// A value that is not a number, or lies outside 10 ms to 10 minutes, falls back to the default
// instead of being clamped: 250 is used as given, but 5 and 600001 both give 15000.
int pollMilliseconds() {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(kPollVariable, &ok);
    return ok && value >= 10 && value <= 600 * 1000 ? value : kDefaultPollMilliseconds;
}

// A status other than these three, such as "In Progress", counts as unfinished and keeps
// waitForVerdict() polling.
bool isVerdict(const QString& status) {
    return status == QLatin1String("Accepted") || status == QLatin1String("Invalid") ||
           status == QLatin1String("Rejected");
}

// Polls until the service gives its verdict. SIGTERM keeps its default and ends the process at
// once, between polls or during one: nothing here needs to be undone.
int waitForVerdict(const NotaryService& notary, const QString& id, bool json) {
    const int interval = pollMilliseconds();
    // Asked once before the first sleep, so a submission that is already finished is reported
    // without delay. A call that fails throws out of the loop and ends the wait.
    NotaryService::Submission submission = notary.status(id);
    while (!isVerdict(submission.status)) {
        printLine(stderr, localized("Current status: %1...").arg(submission.status));
        QThread::msleep(unsigned(interval));
        submission = notary.status(id);
    }
    if (json) {
        printJSON({{QStringLiteral("id"), id},
                   {QStringLiteral("status"), submission.status},
                   {QStringLiteral("message"), QStringLiteral("Processing complete")}});
    } else {
        printLine(stdout, localized("Processing complete"));
        printLine(stdout, QStringLiteral("  id: %1\n  status: %2").arg(id, submission.status));
    }
    // The exit code carries the verdict: only "Accepted" is 0, so a rejected submission fails a
    // script just as an error does.
    return submission.status == QLatin1String("Accepted") ? 0 : 1;
}

// Reads the file through the device in pieces, so a large disk image is never held in memory. The
// digest is returned as lowercase hexadecimal.
QByteArray sha256OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NotaryError(localized("%1 could not be read: %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // False means the device was not read to its end, so a digest of part of the file is never
    // used.
    if (!hash.addData(&file))
        throw NotaryError(localized("%1 could not be read: %2").arg(path, file.errorString()));
    return hash.result().toHex();
}

// Runs the local checks first, then creates the submission, uploads the file with the details that
// came back, and waits for the verdict if asked to.
int submit(const QStringList& all) {
    const ToolArguments arguments(all, {kProfile, kOutputFormat}, {QStringLiteral("--wait")});
    const bool json = jsonOutput(arguments);
    const QString path = onlyPositional(arguments, localized("file to submit"));
    const APIKey key = profileKey(arguments);
    const QFileInfo file(path);
    // Only the last suffix counts, in either case: "App.DMG" passes and "App.dmg.zip" does not.
    // isFile() also turns away folders and missing paths.
    if (!file.isFile() || file.suffix().compare(QLatin1String("dmg"), Qt::CaseInsensitive) != 0)
        throw NotaryError(localized("%1 is not a disk image file (.dmg)").arg(path));
    const NotaryService notary = service(key);
    // Resolved before create(), so that a failure here leaves no submission behind without its
    // file.
    const QUrl uploadEndpoint = tools::ServiceAddress::resolve("VANTLE_UPLOAD_URL", kUploadEndpoint);

    printLine(stderr, localized("Conducting pre-submission checks for %1 and initiating connection to the "
                                "notary service...")
                          .arg(file.fileName()));
    // The same digest is registered with the service and given to the upload, so the file must not
    // change between the two.
    const QByteArray sha256 = sha256OfFile(path);
    const NotaryService::Upload created = notary.create(sha256, file.fileName());
    printLine(stderr, localized("Submission ID received\n  id: %1").arg(created.id));

    // Filled by position, so the order must match the fields of S3Destination; five of these
    // values are strings, and a swapped pair could still compile.
    const S3Destination destination{uploadEndpoint,      created.bucket,          created.object,
                                    created.accessKeyID, created.secretAccessKey, created.sessionToken};
    // Starts at -1 so that the first report, at tenth 0, is printed too.
    int shownTenth = -1;
    upload(path, sha256, destination, [&](qint64 sent, qint64 total) {
        // Guards the divisions below against a total of zero.
        if (total <= 0)
            return;
        // Prints once per tenth reached, not per call. With 2500 bytes in all, 300 sent is tenth 1
        // and prints 12.00%; 450 is still tenth 1 and stays silent; 500 is tenth 2 and prints
        // 20.00%.
        const int tenth = int(sent * 10 / total);
        if (tenth == shownTenth)
            return;
        shownTenth = tenth;
        printLine(stderr, localized("Upload progress: %1% (%2 of %3 bytes)")
                              .arg(QString::number(double(sent) * 100.0 / double(total), 'f', 2))
                              .arg(sent)
                              .arg(total));
    });
    printLine(stderr, localized("Successfully uploaded file\n  id: %1\n  path: %2").arg(created.id, path));
    // With --wait the verdict supplies both the output and the exit code. Without it, 0 means only
    // that the upload succeeded, not that the file was accepted.
    if (arguments.has(QStringLiteral("--wait")))
        return waitForVerdict(notary, created.id, json);
    if (json)
        printJSON({{QStringLiteral("id"), created.id},
                   {QStringLiteral("path"), path},
                   {QStringLiteral("message"), QStringLiteral("Successfully uploaded file")}});
    else
        printLine(stdout, QStringLiteral("  id: %1").arg(created.id));
    return 0;
}

int wait(const QStringList& all) {
    const ToolArguments arguments(all, {kProfile, kOutputFormat}, {});
    const bool json = jsonOutput(arguments);
    const QString id = submissionID(arguments);
    const APIKey key = profileKey(arguments);
    // The temporary service lives until the full expression ends, so the reference
    // waitForVerdict() takes stays valid for the whole wait.
    return waitForVerdict(service(key), id, json);
}

// Takes two requests: the service is asked for the log's address, then the log is fetched from
// there.
int log(const QStringList& all) {
    const ToolArguments arguments(all, {kProfile}, {});
    const QString id = submissionID(arguments);
    const APIKey key = profileKey(arguments);
    HTTPRequest request;
    // No headers are set on this request, so the API key's token is not sent to the address the
    // service named.
    request.url = service(key).logAddress(id);
    request.largestReply = kLargestLog;
    request.truncateLongReply = true;
    const HTTPReply reply = send(request);
    // Stricter than the 2xx rule for the service's own replies: only a 200 is taken as the log.
    if (reply.status != 200)
        throw NotaryError(localized("the notary log could not be downloaded (HTTP %1)").arg(reply.status));
    // Written as raw bytes, not decoded to text first, so the log comes out unchanged even where
    // the cut falls inside a character.
    std::fwrite(reply.body.constData(), 1, size_t(reply.body.size()), stdout);
    // Ends the output with a line break when the log lacks one; an empty log prints just that.
    if (!reply.body.endsWith('\n'))
        std::fputc('\n', stdout);
    // Flushed before the note below, so that on a shared terminal the note follows the log.
    std::fflush(stdout);
    if (reply.truncated)
        printLine(
            stderr,
            localized("The log is longer than %1 bytes; only its beginning is shown.").arg(kLargestLog));
    return 0;
}

// Returns the exit code as well as printing, so callers can end with `return fail(...)`.
int fail(const QString& message) {
    printLine(stderr, localized("Error: %1").arg(message));
    return 1;
}

} // namespace

// An empty list needs no case of its own: value(0) is then an empty string, which matches no
// command and falls through to the usage message.
int runNotarytool(const QStringList& arguments) {
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    try {
        if (command == QLatin1String("store-credentials"))
            return storeCredentials(rest);
        if (command == QLatin1String("history"))
            return history(rest);
        if (command == QLatin1String("submit"))
            return submit(rest);
        if (command == QLatin1String("wait"))
            return wait(rest);
        if (command == QLatin1String("log"))
            return log(rest);
    } catch (const Error& error) {
        // Catches the base class, so errors thrown by shared code are reported like a NotaryError.
        // Exceptions of other types pass through.
        return fail(error.message());
    }
    return fail(localized("notarytool knows store-credentials, history, submit, wait and log"));
}

} // namespace vantle::xcrun
