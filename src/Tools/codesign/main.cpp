// Our codesign, an honest stand-in until code signing exists on this platform: it checks its
// arguments and the targets, reports every target as unsigned, and never claims that a
// signature holds or that one was made.

#include "Platform/Localization.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

namespace {

enum class Operation { None, Verify, Display, Sign };

int fail(const QString& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    using vantle::localized;
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    Operation operation = Operation::None;
    QStringList targets;
    const auto choose = [&](Operation wanted) {
        if (operation != Operation::None && operation != wanted)
            return false;
        operation = wanted;
        return true;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        static const QRegularExpression kShortFlags(QStringLiteral("^-([dvf]+)$"));
        if (argument == QLatin1String("--verify")) {
            if (!choose(Operation::Verify))
                return fail(localized("codesign: choose one of --verify, --display and --sign."));
        } else if (argument == QLatin1String("--display")) {
            if (!choose(Operation::Display))
                return fail(localized("codesign: choose one of --verify, --display and --sign."));
        } else if (argument == QLatin1String("--sign") || argument == QLatin1String("-s")) {
            if (!choose(Operation::Sign) || i + 1 >= arguments.size())
                return fail(localized("codesign: --sign needs an identity."));
            ++i;
        } else if (argument == QLatin1String("--deep") || argument == QLatin1String("--timestamp") ||
                   argument == QLatin1String("--force") || argument.startsWith(QLatin1String("--strict")) ||
                   argument.startsWith(QLatin1String("--verbose"))) {
            continue;
        } else if (const auto match = kShortFlags.match(argument); match.hasMatch()) {
            // "-dvvv": display with verbosity; "-v" alone: verify.
            const QString letters = match.captured(1);
            if (letters.contains(QLatin1Char('d'))
                    ? !choose(Operation::Display)
                    : (letters.contains(QLatin1Char('v')) && !choose(Operation::Verify)))
                return fail(localized("codesign: choose one of --verify, --display and --sign."));
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return fail(localized("codesign: unknown option %1.").arg(argument));
        } else {
            targets << argument;
        }
    }
    if (operation == Operation::None || targets.isEmpty())
        return fail(localized("Usage: codesign --verify [--deep] [--strict] PATH, codesign -dvvv PATH, or "
                              "codesign --sign IDENTITY PATH"));

    QStringList lines;
    for (const QString& target : targets) {
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            lines << localized("%1: No such file or directory").arg(target);
        else if (operation == Operation::Sign)
            lines << localized("%1: signing is not available yet in this build; nothing was signed.")
                         .arg(target);
        else
            lines << localized("%1: code object is not signed at all").arg(target);
    }
    return fail(lines.join(QLatin1Char('\n')));
}
