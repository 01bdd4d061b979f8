#pragma once

#include <QByteArray>

namespace vantle::xcrun {

// The signature superblob with every blob kept in its slot order and `ticket`, in a BlobWrapper as
// every slot's content is, in the ticket slot, replacing any ticket there. Throws SignatureError
// when the superblob is not well formed.
QByteArray superBlobWithTicket(const QByteArray& superBlob, const QByteArray& ticket);

} // namespace vantle::xcrun
