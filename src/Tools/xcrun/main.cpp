// Our xcrun: the developer tools it finds on a Mac (notarytool, stapler) talk to Apple's notary
// service, which this system cannot reach yet. It says so in one line and stores nothing, except
// "stapler validate", which only reads: whether a notarization ticket is stapled to the item.

#include "Platform/Localization.h"
#include "Tools/codesign/SignatureError.h"
#include "Tools/codesign/SignedCode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

using vantle::localized;

// stapler's status for an item without a ticket, as on the Mac (EX_DATAERR).
constexpr int kNoTicket = 65;

int say(FILE* stream, const QString& text, int status) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
    return status;
}

int notAvailable() {
    return say(stderr, localized("notarization is not available on this system yet"), 1);
}

// A bundle carries its ticket in "Contents/CodeResources"; a disk image in its signature's
// ticket slot. The ticket's own Apple signature cannot be checked here, and the output says so.
int validateStaple(const QString& path) {
    std::printf("%s\n", localized("Processing: %1").arg(path).toUtf8().constData());
    bool stapled = false;
    const QFileInfo item(path);
    if (item.isDir()) {
        const QFileInfo ticket(QDir(path).filePath(QStringLiteral("Contents/CodeResources")));
        stapled = ticket.isFile() && !ticket.isSymLink() && ticket.size() > 0;
    } else if (item.isFile()) {
        try {
            stapled = vantle::codesign::SignedCode::open(path).hasStapledTicket();
        } catch (const std::exception&) {
            stapled = false;
        }
    } else {
        return say(stderr, localized("%1: No such file or directory").arg(path), 1);
    }
    if (!stapled)
        return say(stderr, localized("%1 does not have a ticket stapled to it.").arg(item.fileName()),
                   kNoTicket);
    return say(stdout,
               localized("A ticket is stapled to %1; its Apple signature was not checked on this system.")
                   .arg(item.fileName()),
               0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() == 3 && arguments[0] == QLatin1String("stapler") &&
        arguments[1] == QLatin1String("validate"))
        return validateStaple(arguments[2]);
    if (arguments.value(0) == QLatin1String("notarytool") || arguments.value(0) == QLatin1String("stapler"))
        return notAvailable();
    if (arguments.value(0) == QLatin1String("--find"))
        return say(
            stderr,
            localized("xcrun: error: unable to find utility \"%1\": notarization is not available on this "
                      "system yet")
                .arg(arguments.value(1)),
            1);
    return say(stderr, localized("xcrun: error: only notarytool and stapler are known on this system."), 1);
}
