/*
 * Picks one named ticket out of the ticket service's JSON answer and decodes it, or throws.
 * Malformed JSON or a missing member turns into an empty value on the way, so such an answer ends
 * in one of the NotaryErrors and never in an empty ticket.
 */
#include "Tools/xcrun/TicketLookupReply.h"

#include "Platform/Localization.h"
#include "Tools/xcrun/NotaryError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantle::xcrun {

QByteArray ticketFromLookupReply(const QByteArray& body, const QString& name) {
    const QJsonArray records =
        QJsonDocument::fromJson(body).object().value(QLatin1String("records")).toArray();
    for (const QJsonValue& value : records) {
        const QJsonObject found = value.toObject();
        if (found.value(QLatin1String("recordName")).toString() != name)
            continue;
        const QString reason = found.value(QLatin1String("reason")).toString();
        const QString encoded = found.value(QLatin1String("fields"))
                                    .toObject()
                                    .value(QLatin1String("signedTicket"))
                                    .toObject()
                                    .value(QLatin1String("value"))
                                    .toString();
        // Decoding is strict: one stray character makes the result false, instead of being skipped
        // and yielding a damaged ticket.
        const QByteArray::FromBase64Result ticket =
            QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!encoded.isEmpty() && ticket && !ticket.decoded.isEmpty())
            return ticket.decoded;
        // A matching record with neither a usable ticket nor a reason lets the search go on, and
        // the general error below applies if nothing follows.
        if (!reason.isEmpty())
            throw NotaryError(localized("The ticket service has no ticket for %1: %2").arg(name, reason));
    }
    throw NotaryError(localized("Could not find a ticket in the ticket service's answer for %1").arg(name));
}

} // namespace vantle::xcrun
