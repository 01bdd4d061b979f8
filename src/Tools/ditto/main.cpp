// Our ditto: copies an app bundle (or any tree) keeping what the Mac's ditto keeps.

#include "Platform/Localization.h"
#include "Tools/ditto/TreeCopy.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

// Turns the command line into one TreeCopy run: exactly two non-empty paths are accepted, and a
// usage mistake or a CopyError becomes a message on standard error and exit status 1.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const auto fail = [](const QString& message) {
        std::fflush(stdout);
        std::fprintf(stderr, "ditto: %s\n", message.toUtf8().constData());
        return 1;
    };
    // Runs before the count check, so "-x a b" is told about -x; a source named "-x" has to be
    // given as "./-x".
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1Char('-')))
            return fail(
                vantle::localized("unknown option %1; usage: ditto SOURCE DESTINATION").arg(argument));
    if (arguments.size() != 2 || arguments[0].isEmpty() || arguments[1].isEmpty())
        return fail(vantle::localized("usage: ditto SOURCE DESTINATION"));
    try {
        // No callbacks are passed, so a successful copy prints nothing.
        vantle::ditto::TreeCopy().copy(arguments[0], arguments[1]);
    } catch (const vantle::ditto::CopyError& error) {
        return fail(error.message());
    }
    return 0;
}
