/*
 * Signs a disk image by building a complete new file: everything before the signature is copied
 * and hashed in one pass, then the superblob and the updated trailer follow. The image is checked
 * and the signature's place settled before any output is opened. The later order is fixed by what
 * depends on what: the CodeDirectory needs the code hash and the trailer's new signature offset,
 * the CMS signs the finished CodeDirectory, and the trailer's length field can be filled only once
 * the superblob exists. A throw at any point before the commit leaves the new file unused.
 */
#include "Tools/codesign/DiskImageSigner.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/Localization.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "Tools/codesign/CMSSigner.h"
#include "Tools/codesign/DiskImageCodeDirectory.h"
#include "Tools/codesign/MachOFile.h"
#include "Tools/codesign/SignatureFormat.h"
#include "Tools/codesign/SigningError.h"
#include "Tools/codesign/TimestampClient.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <openssl/x509.h>

namespace vantle::codesign {

using namespace SignatureFormat;
using platform::udif::ImageTrailer;

namespace {

constexpr qsizetype kTrailerSignatureOffset = 296;
constexpr qsizetype kTrailerSignatureLength = 304;
constexpr qint64 kCopyChunk = 1 << 20;

// The team is the organisational unit of an Apple signing certificate's subject.
std::optional<QString> teamOf(X509* certificate) {
    // The name and its entries belong to the certificate, so they are not freed here. When the
    // subject has several organisational units, the first one is taken.
    X509_NAME* subject = X509_get_subject_name(certificate);
    const int index = X509_NAME_get_index_by_NID(subject, NID_organizationalUnitName, -1);
    if (index < 0)
        return std::nullopt;
    unsigned char* utf8 = nullptr;
    const int length =
        ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
    if (length <= 0)
        return std::nullopt;
    // fromUtf8 copies the text, so the buffer OpenSSL allocated can be released before returning.
    const QString team = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return team;
}

// One ending is removed, in any letter case: "Tool.1.DMG" becomes "Tool.1". A file named just
// ".dmg" keeps its name, so the identifier is not left empty.
QString identifierOf(const QString& path) {
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".dmg"), Qt::CaseInsensitive) && name.size() > 4)
        name.chop(4);
    return name;
}

// Lays the blobs end to end in list order, with offsets counted from the superblob's own start.
// Three blobs make a header of 12 + 3 * 8 = 36 bytes, so the first begins at 36 and, if it is 400
// bytes long, the second at 436. Slots are written as given, so the caller must name each one
// once; EmbeddedSignature::parse() refuses duplicates.
QByteArray superBlob(const QList<std::pair<uint32_t, QByteArray>>& blobs) {
    QByteArray index;
    QByteArray body;
    const uint32_t headerSize = 12 + 8 * uint32_t(blobs.size());
    for (const auto& [slot, blob] : blobs) {
        binary::appendBE32(index, slot);
        binary::appendBE32(index, headerSize + uint32_t(body.size()));
        body += blob;
    }
    QByteArray bytes;
    binary::appendBE32(bytes, kSuperBlobMagic);
    binary::appendBE32(bytes, headerSize + uint32_t(body.size()));
    binary::appendBE32(bytes, uint32_t(blobs.size()));
    return bytes + index + body;
}

// The length counts the wrapper's own 8 bytes: a CMS of 9000 bytes is stored with length 9008.
QByteArray wrapped(const QByteArray& cms) {
    QByteArray blob;
    binary::appendBE32(blob, kBlobWrapperMagic);
    binary::appendBE32(blob, 8 + uint32_t(cms.size()));
    return blob + cms;
}

// Where the signature goes: after everything the image holds before its trailer, or where the
// signature being replaced begins. Throws when the image is no disk image this can sign.
uint64_t signatureOffset(const ImageTrailer& trailer, uint64_t body, bool replace, bool* replacing) {
    // Offset and length are checked apart, so that no sum of two crafted values can wrap.
    const auto inside = [body](uint64_t offset, uint64_t length) {
        // With a body of 1000, an offset of 100 and a length of 2^64 - 1 fail because the length
        // exceeds 900; their sum would have wrapped to 99 and passed.
        return offset <= body && length <= body - offset;
    };
    if (!inside(trailer.dataForkOffset, trailer.dataForkLength) ||
        !inside(trailer.propertyListOffset, trailer.propertyListLength))
        throw SigningError(
            localized("the disk image is damaged (its trailer points past its end); nothing was signed"));
    *replacing = trailer.codeSignatureLength != 0;
    // An unsigned image keeps its whole body, including any bytes between the property list and
    // the trailer.
    if (!*replacing)
        return body;
    if (!replace)
        throw SigningError(localized("is already signed"));
    // The signature being replaced must be the last thing before the trailer, after the data
    // and the property list; anything else would be cut off with it.
    const uint64_t dataEnd = trailer.dataForkOffset + trailer.dataForkLength;
    // Neither sum can wrap, since both ranges were found to lie inside the body above.
    const uint64_t listEnd = trailer.propertyListOffset + trailer.propertyListLength;
    const uint64_t offset = trailer.codeSignatureOffset;
    // With a body of 10000 bytes, a signature at 9000 must be exactly 1000 long. The offset is
    // compared with the body first, so that the subtraction cannot wrap.
    if (offset > body || trailer.codeSignatureLength != body - offset || offset < dataEnd || offset < listEnd)
        throw SigningError(
            localized("the disk image's signature is not where a signature belongs; nothing was signed"));
    return offset;
}

} // namespace

DiskImageSigner::Result DiskImageSigner::sign(const QString& path,
                                              const security::SigningIdentityStore::SigningKey& identity,
                                              const Options& options) {
    const QFileInfo info(path);
    if (info.isDir() || !info.isFile())
        throw SigningError(localized("only disk images can be signed on this system; nothing was signed"));
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        throw SigningError(localized("the disk image cannot be read: %1").arg(input.errorString()));
    const qint64 size = input.size();
    // peek() leaves the bytes unread. Testing for a program first gives it a fitting message
    // instead of the one about a missing trailer.
    if (MachOFile::looksLikeMachO(input.peek(4)))
        throw SigningError(localized("only disk images can be signed on this system; nothing was signed"));
    QByteArray trailerBytes;
    ImageTrailer trailer;
    try {
        // The size is tested first, since a file shorter than a trailer would give a negative
        // position.
        if (size < ImageTrailer::kSize || !input.seek(size - ImageTrailer::kSize))
            throw SigningError(QString());
        trailerBytes = input.read(ImageTrailer::kSize);
        trailer = ImageTrailer::decode(trailerBytes);
    } catch (const std::exception&) {
        throw SigningError(localized("not a disk image (it has no UDIF trailer); nothing was signed"));
    }
    Result result;
    result.identifier = identifierOf(path);
    const uint64_t limit = signatureOffset(trailer, uint64_t(size - ImageTrailer::kSize), options.replace,
                                           &result.replacedSignature);

    // The new image is written beside the old one and takes its name only when complete. The
    // code is hashed as it is copied, so what is signed is exactly what is written.
    QSaveFile output(path);
    // With the fallback on, QSaveFile may write straight into the target when it cannot create its
    // temporary file, and a failure would then leave the old image half overwritten.
    output.setDirectWriteFallback(false);
    // Reading the trailer left the input at its end, so it goes back to the start for the copy.
    if (!output.open(QIODevice::WriteOnly) || !input.seek(0))
        throw SigningError(
            localized("the signed image cannot be written beside the old one: %1").arg(output.errorString()));
    QCryptographicHash codeHash(QCryptographicHash::Sha256);
    for (uint64_t left = limit; left > 0;) {
        const QByteArray chunk = input.read(qint64(std::min<uint64_t>(left, kCopyChunk)));
        // An empty read before the limit means an early end or an error; without the throw the
        // loop would never finish.
        if (chunk.isEmpty())
            throw SigningError(localized("the disk image changed or could not be read while it was signed"));
        codeHash.addData(chunk);
        if (output.write(chunk) != chunk.size())
            throw SigningError(localized("the signed image cannot be written: %1").arg(output.errorString()));
        // Counts what was really read, as a read may return less than asked. A limit of 2.5 MiB
        // normally takes reads of 1, 1 and 0.5 MiB.
        left -= uint64_t(chunk.size());
    }

    // The offset must be final before the directory is encoded, because the trailer's hash covers
    // it. The length is not known yet and is hashed as zero.
    binary::storeBE64(trailerBytes.data() + kTrailerSignatureOffset, limit);
    binary::storeBE64(trailerBytes.data() + kTrailerSignatureLength, 0);
    DiskImageCodeDirectory directory;
    directory.identifier = result.identifier;
    directory.team = teamOf(identity.certificate.get());
    directory.codeHash = codeHash.result();
    directory.codeLimit = limit;
    directory.requirements = DiskImageCodeDirectory::emptyRequirements();
    directory.trailer = trailerBytes;
    // These exact bytes are both signed by the CMS and stored in the superblob; encoding again
    // after a change to the directory would break the signature.
    const QByteArray codeDirectory = directory.encode();

    CMSSigner::Timestamper timestamper;
    // Without an authority the function stays empty and no token is requested. The lambda holds
    // options by reference, which is enough because it is used only within this call.
    if (options.timestampAuthority)
        timestamper = [&](const QByteArray& value) {
            return TimestampClient::stamp(value, *options.timestampAuthority);
        };
    const QByteArray cms = CMSSigner::sign(codeDirectory, identity, timestamper);

    // A stapled ticket belonged to the old signature: it is not carried over.
    const QByteArray signature = superBlob({{kCodeDirectorySlot, codeDirectory},
                                            {kRequirementsSlot, directory.requirements},
                                            {kSignatureSlot, wrapped(cms)}});
    // Filling in the length now does not disturb the signed hash, as encode() zeroed that field.
    // With the limit at 10000 and a signature of 9500 bytes, the trailer begins at 19500.
    binary::storeBE64(trailerBytes.data() + kTrailerSignatureLength, uint64_t(signature.size()));
    // The order is the file's layout, with the trailer as the last bytes. The commit, which puts
    // the new image in place of the old, is reached only when both writes were complete.
    if (output.write(signature) != signature.size() || output.write(trailerBytes) != trailerBytes.size() ||
        !output.commit())
        throw SigningError(localized("the signed image cannot be written: %1").arg(output.errorString()));
    return result;
}

} // namespace vantle::codesign
