#pragma once

#include "DMGEngine/ProcessRunner.h"
#include "Platform/CancellationToken.h"
#include "Services/SignatureReport.h"
#include "Services/SigningIdentity.h"
#include "Services/SigningIdentityListing.h"

#include <QList>
#include <QString>

// The platform's signing tools around a code signature: "/usr/bin/codesign", "/usr/sbin/spctl",
// "/usr/bin/security" and "/usr/bin/xcrun" (stapler), each run through ProcessRunner on the
// calling thread (a worker, never the GUI thread); nothing here touches the files itself.
namespace vantle::CodeSigning {

// The code signature of an app or a disk image. Never fails: a tool that cannot be started, or
// a cancellation, leaves its part of the report (and the parts after it) empty; an unsigned
// file gives the empty report and no further tool runs. The tools' output is shown nowhere.
SignatureReport inspect(const QString& path, SignatureReport::Target target,
                        const CancellationToken& cancellation);

// The code-signing identities of the user's keychains, in the tool's order. Never throws: a tool
// that cannot be started or exits with a status other than 0 is a failed listing, a cancelled
// run a cancelled one, never an empty list.
SigningIdentityListing identities(const CancellationToken& cancellation);

// Signs the disk image with the identity (only its hash reaches the tool), handing every output
// line to `onLine`. Throws ProcessError ("codesign") on a non-zero exit status, and the runner's
// error when the tool cannot start or the work is cancelled.
void signDiskImage(const QString& path, const SigningIdentity& identity,
                   const ProcessRunner::LineHandler& onLine, const CancellationToken& cancellation);

} // namespace vantle::CodeSigning
