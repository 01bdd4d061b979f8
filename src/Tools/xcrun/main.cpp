// Our xcrun: runs the developer tools the system asks for by name. notarytool speaks the notary
// service's public web API with an App Store Connect API key; stapler staples and checks tickets.

#include "Platform/Localization.h"
#include "Tools/xcrun/NotaryTool.h"
#include "Tools/xcrun/StaplerTool.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

int say(FILE* stream, const QString& text, int status) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QString tool = arguments.value(0);
    if (tool == QLatin1String("notarytool"))
        return vantle::xcrun::runNotarytool(arguments.mid(1));
    if (tool == QLatin1String("stapler"))
        return vantle::xcrun::runStapler(arguments.mid(1));
    if (tool == QLatin1String("--find") && arguments.size() == 2) {
        // Both tools are this program.
        if (arguments[1] == QLatin1String("notarytool") || arguments[1] == QLatin1String("stapler"))
            return say(stdout, QCoreApplication::applicationFilePath(), 0);
        return say(
            stderr,
            vantle::localized("xcrun: error: unable to find utility \"%1\", not a developer tool or in "
                              "PATH")
                .arg(arguments[1]),
            1);
    }
    return say(stderr,
               vantle::localized("xcrun: error: only notarytool and stapler are known on this system."), 1);
}
