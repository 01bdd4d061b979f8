#pragma once

#include <QByteArray>
#include <QString>

namespace vantle::xcrun {

// The ticket in the ticket service's answer to a records lookup ({"records":[{"recordName":…,
// "fields":{"signedTicket":{"value": base64}}}]}) for `name`. Throws NotaryError with the
// service's reason when the record has none, or when the answer holds no such record.
QByteArray ticketFromLookupReply(const QByteArray& body, const QString& name);

} // namespace vantle::xcrun
