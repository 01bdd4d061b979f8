#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantle::test {

// A small certificate authority and a Developer ID-like code-signing certificate made by the
// openssl program, in `folder`: ca.pem/ca.key, leaf.pem/leaf.key (its subject's common name
// `leafName`, its organisational unit `team`), and a time-stamping authority's tsa.pem/tsa.key.
struct Certificates {
    QString folder;
    QString leafName;
    QString caName;
    QString path(const char* name) const { return folder + QLatin1Char('/') + QLatin1String(name); }
};
Certificates makeCertificates(const QString& folder,
                              const QString& leafExtensions = "extendedKeyUsage=codeSigning",
                              const QString& leafName = "Developer ID Application: Test Co (AB12CD34EF)",
                              const QString& team = "AB12CD34EF");

// Signs a UDIF disk image the way the public format lays it out: a CodeDirectory (version
// 0x20100, one code hash over everything before the signature, the trailer's hash in special
// slot 6, an empty requirement set in slot 2) whose CMS signature is made by `openssl cms -sign`
// and checked by `openssl cms -verify` before it is used. `ticket` adds a ticket slot holding
// kStapledTicket in a BlobWrapper. Returns
// false (with the reason in `why`) when a step fails.
// `timestamp` adds an RFC 3161 token made by `openssl ts` (a time-stamping authority issued by
// the same test authority) as the signer's unsigned attribute: over this signature's value, or
// over other bytes.
inline constexpr char kStapledTicket[] = "ticket bytes from the notary service";
enum class Timestamp { None, OfThisSignature, OfOtherBytes };
// `trailerSlot` leaves special slot 6 out, or zero, for tests of signatures that do not bind the trailer.
enum class TrailerSlot { Bound, Zero, Missing };
bool signDiskImage(const QString& image, const Certificates& certificates, bool ticket, QString* why,
                   Timestamp timestamp = Timestamp::None, TrailerSlot trailerSlot = TrailerSlot::Bound);

// Where in a signed image the pieces lie, for tests that damage one of them.
struct SignedImageLayout {
    qint64 signatureOffset = 0;
    qint64 codeDirectoryOffset = 0; // of the CodeDirectory blob in the file
    qint64 cmsOffset = 0;           // of the CMS DER bytes in the file
    qint64 cmsLength = 0;
};
SignedImageLayout signedImageLayout(const QString& image);

} // namespace vantle::test
