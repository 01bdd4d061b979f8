#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace vantle::codesign {

// The CodeDirectory of a disk image's signature, laid out as the Mac writes it: SHA-256, the
// whole image up to the signature as one code page (page size 0), the empty requirement set's
// hash in special slot 2 and the trailer's in slot 6 (its signature-length field zeroed, so a
// ticket stapled later can change the signature's length without breaking it).
struct DiskImageCodeDirectory {
    QString identifier;          // the image's file name without ".dmg"
    std::optional<QString> team; // the signing certificate's team
    QByteArray codeHash;         // SHA-256 of the image's first `codeLimit` bytes
    uint64_t codeLimit = 0;      // where the signature begins
    QByteArray requirements;     // the requirements blob as stored in the superblob
    QByteArray trailer;          // the UDIF trailer as it will be written

    // The blob's bytes.
    QByteArray encode() const;
    // The empty requirement set the Mac stores for a disk image.
    static QByteArray emptyRequirements();
};

} // namespace vantle::codesign
