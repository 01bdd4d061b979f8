/*
 * Runs the two stapler subcommands and turns their outcome into printed lines and an exit status.
 * Validating looks only at the local item, while stapling names the image's ticket record, fetches
 * the ticket over the network and writes it into the image. Status 0 means success, 65 means no
 * ticket was found or stapling failed, and 1 means wrong usage or a path that is neither a
 * directory nor a file.
 */
#include "Tools/xcrun/StaplerTool.h"

#include "Platform/Localization.h"
#include "Tools/ServiceAddress.h"
#include "Tools/codesign/SignedCode.h"
#include "Tools/xcrun/PrintLine.h"
#include "Tools/xcrun/TicketStapler.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vantle::xcrun {

namespace {

// stapler's status for an item without a ticket, as on the Mac (EX_DATAERR).
constexpr int kNoTicket = 65;

const QUrl kTicketService(QStringLiteral("https://api.apple-cloudkit.com/database/1/"
                                         "com.apple.gk.ticket-delivery/production/public/records/lookup"));

// A bundle carries its ticket in "Contents/CodeResources"; a disk image in its signature's
// ticket slot. The ticket's own Apple signature cannot be checked here, and the output says so.
int validateStaple(const QString& path) {
    printLine(stdout, localized("Processing: %1").arg(path));
    bool stapled = false;
    const QFileInfo item(path);
    if (item.isDir()) {
        const QFileInfo ticket(QDir(path).filePath(QStringLiteral("Contents/CodeResources")));
        // Presence is what counts here: a symbolic link or an empty file is no ticket, and the
        // content is not read.
        stapled = ticket.isFile() && !ticket.isSymLink() && ticket.size() > 0;
    } else if (item.isFile()) {
        try {
            stapled = codesign::SignedCode::open(path).hasStapledTicket();
        } catch (const std::exception&) {
            // A file whose signature cannot be read is reported like one without a ticket, with
            // status 65 instead of an error.
            stapled = false;
        }
    } else {
        printLine(stderr, localized("%1: No such file or directory").arg(path));
        return 1;
    }
    if (!stapled) {
        printLine(stderr, localized("%1 does not have a ticket stapled to it.").arg(item.fileName()));
        return kNoTicket;
    }
    printLine(stdout,
              localized("A ticket is stapled to %1; its Apple signature was not checked on this system.")
                  .arg(item.fileName()));
    return 0;
}

int staple(const QString& path) {
    printLine(stdout, localized("Processing: %1").arg(path));
    try {
        const QUrl ticketService = tools::ServiceAddress::resolve("VANTLE_TICKET_URL", kTicketService);
        // The record name ties the steps together: recordNameOf() checks the signature before the
        // service is asked, and staple() compares the name again before it writes.
        const QString record = TicketStapler::recordNameOf(path);
        const QByteArray ticket = TicketStapler::lookUp(ticketService, record);
        TicketStapler::staple(path, ticket, record);
    } catch (const Error& error) {
        printLine(stderr, error.message());
        printLine(stderr, localized("The staple and validate action failed! Error %1.").arg(kNoTicket));
        return kNoTicket;
    }
    printLine(stdout, localized("The staple and validate action worked!"));
    return 0;
}

} // namespace

int runStapler(const QStringList& arguments) {
    // The count must match exactly, so an extra argument leads to the usage line too.
    if (arguments.size() == 2 && arguments[0] == QLatin1String("validate"))
        return validateStaple(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("staple"))
        return staple(arguments[1]);
    printLine(stderr, localized("usage: stapler staple PATH | stapler validate PATH"));
    return 1;
}

} // namespace vantle::xcrun
