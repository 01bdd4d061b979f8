/*
 * Finds, fetches and inserts the notarization ticket of a signed disk image. The image is read as
 * data, then the signature superblob, then a fixed-size trailer that locates the superblob.
 * recordNameOf() verifies the image and derives the record name, lookUp() exchanges that name for
 * a ticket, and staple() takes both and rewrites the image. The name is derived again before
 * writing, so a ticket cannot end up in a different signature.
 */
#include "Tools/xcrun/TicketStapler.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/Localization.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "Tools/codesign/CodeDirectory.h"
#include "Tools/codesign/EmbeddedSignature.h"
#include "Tools/codesign/SignedCode.h"
#include "Tools/xcrun/HTTPClient.h"
#include "Tools/xcrun/NotaryError.h"
#include "Tools/xcrun/SuperBlobWithTicket.h"
#include "Tools/xcrun/TicketLookupReply.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace vantle::xcrun::TicketStapler {

namespace {

using platform::udif::ImageTrailer;

constexpr int kCDHashBytes = 20;
// A ticket is a few kilobytes; a reply far beyond that is not one.
constexpr qint64 kLargestLookupReply = 1 << 20;
constexpr qint64 kLargestSignature = 64 << 20;
// Byte position, within the trailer, of the 64-bit big-endian signature length that staple()
// rewrites.
constexpr qsizetype kTrailerSignatureLengthAt = 304;
constexpr qint64 kCopyChunk = 1 << 20;

// The trailer is kept both decoded, for its fields, and as raw bytes, so that staple() can write
// it back with nothing but the length changed.
struct ImageSignature {
    ImageTrailer trailer;
    QByteArray trailerBytes;
    QByteArray superBlob;
};

// Moves the file's read position; a caller that goes on reading must seek first.
ImageSignature readSignature(QFile& file) {
    const qint64 size = file.size();
    ImageSignature signature;
    if (size < ImageTrailer::kSize || !file.seek(size - ImageTrailer::kSize))
        throw NotaryError(localized("%1 is not a disk image").arg(file.fileName()));
    signature.trailerBytes = file.read(ImageTrailer::kSize);
    signature.trailer = ImageTrailer::decode(signature.trailerBytes);
    const uint64_t body = uint64_t(size - ImageTrailer::kSize);
    // The signature must fill the space up to the trailer exactly: with 10,000 bytes before the
    // trailer, offset 9,000 requires length 1,000. The offset is compared with body first, because
    // the unsigned subtraction after it would otherwise wrap. The 64 MiB limit bounds what is read
    // into memory.
    if (signature.trailer.codeSignatureLength == 0 || signature.trailer.codeSignatureOffset > body ||
        signature.trailer.codeSignatureLength != body - signature.trailer.codeSignatureOffset ||
        signature.trailer.codeSignatureLength > uint64_t(kLargestSignature) ||
        !file.seek(qint64(signature.trailer.codeSignatureOffset)))
        throw NotaryError(
            localized("%1 has no code signature between its data and its trailer").arg(file.fileName()));
    signature.superBlob = file.read(qint64(signature.trailer.codeSignatureLength));
    return signature;
}

QString recordNameOfSignature(const QByteArray& superBlob) {
    // The first code directory decides the name. value(0) yields empty bytes for an empty list,
    // where indexing would be out of range.
    const codesign::CodeDirectory directory = codesign::CodeDirectory::parse(
        codesign::EmbeddedSignature::parse(superBlob).codeDirectories().value(0));
    return TicketStapler::recordName(directory.hashType(), directory.cdHash());
}

} // namespace

QString recordName(uint8_t hashType, const QByteArray& cdHash) {
    // Hash type 2 with a 32-byte hash gives "2/2/" and 40 hex digits; a hash shorter than 20 bytes
    // is used whole.
    return QStringLiteral("2/%1/%2").arg(hashType).arg(
        QString::fromLatin1(cdHash.left(kCDHashBytes).toHex()));
}

QString recordNameOf(const QString& image) {
    const codesign::SignedCode code = codesign::SignedCode::open(image);
    // Verified before the name is derived, so that no lookup is made for an image whose signature
    // does not hold.
    code.verify(false);
    QFile file(image);
    if (!file.open(QIODevice::ReadOnly))
        throw NotaryError(localized("%1 could not be read: %2").arg(image, file.errorString()));
    return recordNameOfSignature(readSignature(file).superBlob);
}

QByteArray lookUp(const QUrl& service, const QString& name) {
    HTTPRequest request;
    request.method = "POST";
    request.url = service;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    const QJsonObject record{{QStringLiteral("recordName"), name}};
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("records"), QJsonArray{record}}})
                       .toJson(QJsonDocument::Compact);
    request.largestReply = kLargestLookupReply;
    const HTTPReply reply = send(request);
    // Only 200 is accepted, not other 2xx codes, since the ticket has to come from the body.
    if (reply.status != 200)
        throw NotaryError(localized("the ticket service answered HTTP %1").arg(reply.status));
    return ticketFromLookupReply(reply.body, name);
}

void staple(const QString& image, const QByteArray& ticket, const QString& record) {
    QFile original(image);
    if (!original.open(QIODevice::ReadOnly))
        throw NotaryError(localized("%1 could not be read: %2").arg(image, original.errorString()));
    // The signature and the data copied below are read through the same open file, so a file
    // renamed over the path meanwhile does not get mixed in.
    const ImageSignature signature = readSignature(original);
    // The image may have been replaced since its signature was checked and the ticket looked up:
    // the ticket goes only into the signature it was issued for.
    if (recordNameOfSignature(signature.superBlob) != record)
        throw NotaryError(
            localized("%1 changed while its ticket was looked up; nothing was stapled").arg(image));
    const QByteArray superBlob = superBlobWithTicket(signature.superBlob, ticket);
    QByteArray trailer = signature.trailerBytes;
    // The signature's offset stays valid because the data before it is copied unchanged; only its
    // length differs.
    binary::storeBE64(trailer.data() + kTrailerSignatureLengthAt, uint64_t(superBlob.size()));

    // Writes go to a temporary file until commit() renames it over the image. Each throw before
    // that discards the temporary file.
    QSaveFile replacement(image);
    if (!replacement.open(QIODevice::WriteOnly))
        throw NotaryError(localized("%1 could not be written: %2").arg(image, replacement.errorString()));
    replacement.setPermissions(original.permissions());
    // readSignature() left the position behind the signature, and the copy has to begin at the
    // first byte.
    original.seek(0);
    qint64 left = qint64(signature.trailer.codeSignatureOffset);
    while (left > 0) {
        const QByteArray chunk = original.read(std::min(left, kCopyChunk));
        // An empty chunk means a read error or an early end of file; without this check the loop
        // would never finish.
        if (chunk.isEmpty() || replacement.write(chunk) != chunk.size())
            throw NotaryError(localized("%1 could not be copied: %2").arg(image, replacement.errorString()));
        left -= chunk.size();
    }
    // The order is the image's layout, and the short-circuit lets commit() run only after both
    // writes were complete.
    if (replacement.write(superBlob) != superBlob.size() || replacement.write(trailer) != trailer.size() ||
        !replacement.commit())
        throw NotaryError(localized("%1 could not be written: %2").arg(image, replacement.errorString()));
}

} // namespace vantle::xcrun::TicketStapler
