#pragma once

#include "Tools/security/SigningIdentityStore.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace vantle::codesign {

// Signs a UDIF disk image: the signature superblob (CodeDirectory, requirements, CMS) goes
// between the property list and the trailer, whose bytes 296 and 304 give its offset and length;
// the data fork, the property list and their checksums stay as they are. The new image is
// written beside the old one and renamed over it, so a failure or a kill leaves the old image
// byte for byte.
class DiskImageSigner {
public:
    struct Options {
        bool replace = false;                   // --force: an existing signature (and ticket) goes
        std::optional<QUrl> timestampAuthority; // with --timestamp: no token, no signature
    };
    struct Result {
        QString identifier;
        bool replacedSignature = false;
    };

    // Throws SigningError with one line (codesign's "is already signed" for a signed image
    // without `replace`); the image is unchanged then.
    static Result sign(const QString& path, const security::SigningIdentityStore::SigningKey& identity,
                       const Options& options);
};

} // namespace vantle::codesign
