#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What `stapler staple` does to a signed disk image: the notarization ticket for its CDHash is
// looked up at the ticket service and put into slot 0x10002 of the image's signature superblob.
namespace vantle::xcrun::TicketStapler {

// The ticket service's record name for a CDHash: "2/<hash type>/<first 20 bytes in hex>".
QString recordName(uint8_t hashType, const QByteArray& cdHash);

// Asks the ticket service (a CloudKit-style records lookup: POST {"records":[{"recordName":…}]})
// for the ticket. Throws NotaryError when the service has none or cannot be reached.
QByteArray lookUp(const QUrl& service, const QString& recordName);

// The record name of the image's signature. Throws when the image is not signed or its
// signature does not hold (a ticket for a changed image would be of no use).
QString recordNameOf(const QString& image);

// Puts `ticket` into the image's signature, replacing any ticket there: the new image is written
// beside the old and renamed over it, so a failure leaves the old image as it was. The trailer's
// signature length is not part of what the signature hashes, so the signature still holds.
// `record` is the record name the ticket was looked up for; an image whose signature now has
// another CDHash is refused (NotaryError) and left as it is.
void staple(const QString& image, const QByteArray& ticket, const QString& record);

} // namespace vantle::xcrun::TicketStapler
