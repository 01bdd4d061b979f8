// Our codesign: reads and checks real code signatures of apps, Mach-O files and disk images
// (CodeDirectory hashes, sealed resources, nested code, the CMS signature through OpenSSL), and
// signs disk images with an identity of the identities store and, with --timestamp, a token of
// a time-stamping authority. It never claims what it did not check: the chain up to Apple's
// root certificates cannot be checked here, and a successful verification says so.

#include "Platform/Localization.h"
#include "Tools/ServiceAddress.h"
#include "Tools/codesign/DiskImageSigner.h"
#include "Tools/codesign/SignatureError.h"
#include "Tools/codesign/SignedCode.h"
#include "Tools/codesign/SigningError.h"
#include "Tools/codesign/TimestampClient.h"
#include "Tools/security/SigningIdentityStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace {

using vantle::localized;

// None stands until an option picks an operation; if it is still there after parsing, main()
// prints the usage line.
enum class Operation { None, Verify, Display, Sign };

// Flushing standard output first keeps the lines in order when both streams go to the same
// terminal or file.
void printError(const QString& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// Returns the failing exit status, so a caller can print and leave in one statement.
int fail(const QString& message) {
    printError(message);
    return 1;
}

// Filled once in main() and shared by all targets. The identity stays empty unless the operation
// is Sign, and sign() dereferences it without a test, so it must be set before a target is signed.
struct Signing {
    std::optional<vantle::security::SigningIdentityStore::SigningKey> identity;
    vantle::codesign::DiskImageSigner::Options options;
};

// Signs one target; what codesign says goes to standard error.
int sign(const QString& target, const Signing& signing, int verbosity) {
    using vantle::codesign::DiskImageSigner;
    // Errors end here as a line with the path and status 1, so a target that cannot be signed does
    // not keep the next ones from being tried.
    try {
        const DiskImageSigner::Result result =
            DiskImageSigner::sign(target, *signing.identity, signing.options);
        QStringList lines;
        if (result.replacedSignature)
            lines << localized("%1: replacing existing signature").arg(target);
        if (verbosity > 0)
            lines << localized("%1: signed disk image [%2]").arg(target, result.identifier);
        // With verbosity 0 and no earlier signature replaced there is nothing to say, and success
        // is silent.
        if (!lines.isEmpty())
            printError(lines.join(QLatin1Char('\n')));
        return 0;
    } catch (const vantle::Error& error) {
        return fail(target + QStringLiteral(": ") + error.message());
    } catch (const std::exception& error) {
        return fail(target + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()));
    }
}

// The exit status of one target: codesign writes what it found to standard error.
int handle(Operation operation, const QString& target, bool deep, int verbosity, const Signing& signing) {
    using vantle::codesign::SignatureError;
    using vantle::codesign::SignedCode;
    // exists() follows links and is false for one whose target is gone. The second test lets such
    // a link through, so that the code that opens it reports the problem instead of this line
    // denying that the link is there.
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
        return fail(localized("%1: No such file or directory").arg(target));
    if (operation == Operation::Sign)
        return sign(target, signing, verbosity);
    // A SignatureError already speaks in codesign's words and is printed after the path as it is.
    // Another Error is put under the general line about an invalid signature, with its own message
    // on the line below.
    try {
        const SignedCode code = SignedCode::open(target);
        if (operation == Operation::Display) {
            printError(code.describe().join(QLatin1Char('\n')));
            return 0;
        }
        // Throws when a check fails, so the lines below are reached only after a successful
        // verification.
        code.verify(deep);
        // At verbosity 0 the exit status alone tells of success. An ad hoc signature has no
        // certificate chain, so the note about the unchecked chain is left out for it.
        if (verbosity > 0) {
            QStringList lines{localized("%1: valid on disk").arg(target)};
            if (!code.isAdHoc())
                lines << localized(
                             "%1: the certificate chain up to Apple's root was not checked (Apple's root "
                             "certificates are not on this system)")
                             .arg(target);
            printError(lines.join(QLatin1Char('\n')));
        }
        return 0;
    } catch (const SignatureError& error) {
        return fail(target + QStringLiteral(": ") + error.message());
    } catch (const vantle::Error& error) {
        return fail(target + QStringLiteral(": ") +
                    localized("invalid signature (code or signature have been modified)") +
                    QLatin1Char('\n') + error.message());
    } catch (const std::exception& error) {
        // Out of memory on a huge executable, or a library's own failure: still one clear line.
        return fail(target + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()));
    }
}

} // namespace

// Reads every argument before it handles a target, so an option also applies to paths given before
// it: "a.dmg --sign ID" signs a.dmg. A bad option ends the run with status 1 before a target is
// opened.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    Operation operation = Operation::None;
    QStringList targets;
    QString identityHash;
    bool timestamp = false;
    Signing signing;
    bool deep = false;
    int verbosity = 0;
    // Naming the same operation twice is accepted, while a second, different one is refused: after
    // --verify, another --verify returns true and --display returns false.
    const auto choose = [&](Operation wanted) {
        if (operation != Operation::None && operation != wanted)
            return false;
        operation = wanted;
        return true;
    };
    const QString oneOperation = localized("codesign: choose one of --verify, --display and --sign.");
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        static const QRegularExpression kShortFlags(QStringLiteral("^-([dvf]+)$"));
        static const QRegularExpression kVerbose(QStringLiteral("^--verbose(=(\\d+))?$"));
        if (argument == QLatin1String("--verify")) {
            if (!choose(Operation::Verify))
                return fail(oneOperation);
        } else if (argument == QLatin1String("--display")) {
            if (!choose(Operation::Display))
                return fail(oneOperation);
        } else if (argument == QLatin1String("--sign") || argument == QLatin1String("-s")) {
            if (!choose(Operation::Sign) || i + 1 >= arguments.size())
                return fail(localized("codesign: --sign needs an identity."));
            // The next argument is taken as the identity whatever it looks like, even with a
            // leading dash, and the increment keeps the loop from reading it again as an option or
            // a path.
            identityHash = arguments[++i];
        } else if (argument == QLatin1String("--deep")) {
            deep = true;
        } else if (const auto verbose = kVerbose.match(argument); verbose.hasMatch()) {
            // The bare form adds one and the form with a number replaces the level, so order
            // counts: "-vv --verbose=1" ends at 1, but "--verbose=1 -vv" ends at 3.
            verbosity = verbose.captured(2).isEmpty() ? verbosity + 1 : verbose.captured(2).toInt();
        } else if (argument == QLatin1String("--timestamp")) {
            timestamp = true;
        } else if (argument == QLatin1String("--force")) {
            signing.options.replace = true;
        } else if (argument.startsWith(QLatin1String("--strict"))) {
            // Accepted with any ending, such as --strict=all, and changes no setting.
            continue;
        } else if (const auto match = kShortFlags.match(argument); match.hasMatch()) {
            // "-dvvv": display with verbosity; "-v" alone: verify.
            const QString letters = match.captured(1);
            if (letters.contains(QLatin1Char('f')))
                signing.options.replace = true;
            // Each v adds one to the level, wherever it stands: "-dvvv" adds 3, and so does "-v
            // -dvv".
            verbosity += int(letters.count(QLatin1Char('v')));
            // A d asks for display and conflicts with any other operation chosen before. A v picks
            // verify only while nothing is chosen, so in "--sign ID -v" it just raises the
            // verbosity. An f alone chooses nothing. Since "-v" on its own has already picked
            // verify, a later "-d" is refused, whereas "-d -v" displays.
            if (letters.contains(QLatin1Char('d'))
                    ? !choose(Operation::Display)
                    : (letters.contains(QLatin1Char('v')) && operation == Operation::None &&
                       !choose(Operation::Verify)))
                return fail(oneOperation);
        } else if (argument.startsWith(QLatin1Char('-'))) {
            // A lone dash ends up here too, because the short flags need at least one letter.
            return fail(localized("codesign: unknown option %1.").arg(argument));
        } else {
            targets << argument;
        }
    }
    if (operation == Operation::None || targets.isEmpty())
        return fail(localized("Usage: codesign --verify [--deep] [--strict] PATH, codesign -dvvv PATH, or "
                              "codesign --sign IDENTITY PATH"));
    if (operation == Operation::Sign) {
        namespace store = vantle::security::SigningIdentityStore;
        namespace TimestampClient = vantle::codesign::TimestampClient;
        // The address is resolved only when a timestamp is wanted, and once for all targets. A
        // refused address therefore ends the run before an image is signed.
        try {
            if (timestamp)
                signing.options.timestampAuthority = vantle::tools::ServiceAddress::resolve(
                    TimestampClient::kAddressVariable, TimestampClient::defaultAddress());
        } catch (const vantle::Error& error) {
            return fail(QStringLiteral("codesign: ") + error.message());
        }
        // Looked up before the loop over the targets, so an unknown identity is reported once and
        // no image is touched.
        signing.identity = store::signingKey(identityHash);
        if (!signing.identity)
            return fail(localized("%1: no identity found").arg(identityHash));
    }
    int status = 0;
    // Every target is handled even after one has failed, and the highest status wins: results of
    // 0, 1 and 0 make the program return 1.
    for (const QString& target : targets)
        status = std::max(status, handle(operation, target, deep, verbosity, signing));
    return status;
}
