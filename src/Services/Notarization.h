#pragma once

#include "DMGEngine/ProcessRunner.h"
#include "Platform/CancellationToken.h"
#include "Services/NotarizationCredentials.h"
#include "Services/NotarizationError.h"
#include "Services/NotarizationSubmission.h"

#include <QString>
#include <exception>

// Apple's notary service and stapler, reached only through "/usr/bin/xcrun" ("notarytool",
// "stapler") run by ProcessRunner on the calling thread (a worker, never the GUI thread). A
// non-zero exit status becomes ProcessError ("xcrun") unless said otherwise; a run that cannot
// start or is cancelled fails with the runner's error. Nothing is retried and no credential is
// kept here: after storing, only the profile name is used.
namespace vantle::Notarization {

// The environment variable that carries an app-specific password to the tool. Arguments are
// readable by every user (/proc/PID/cmdline), the environment only by its owner, so the command
// line names the variable ("@env:…") and never holds the password.
inline constexpr char kPasswordVariable[] = "VANTLE_NOTARY_PASSWORD";

// Whether a profile name is plain: letters, digits, blanks, dots, hyphens and underscores, at
// most 64 characters, beginning with a letter or digit. The tool keeps profiles by name, so a
// name with a path separator or a leading hyphen could reach another file or read as an option.
bool isPlainProfileName(const QString& profile);

// Whether a submission id is a UUID: 8-4-4-4-12 hexadecimal digits, nothing around them.
bool isSubmissionID(const QString& id);

// Stores the credentials under the profile. Throws NotarizationError for a name that is not
// plain (before any tool runs).
void storeCredentials(const QString& profile, const Credentials& credentials,
                      const ProcessRunner::LineHandler& onLine, const CancellationToken& cancellation);

// Whether the profile works: null on success, else the failure (the runner's error, a
// ProcessError, or NotarizationError for a name that is not plain). Never throws.
std::exception_ptr validateProfile(const QString& profile, const CancellationToken& cancellation);

// Submits the disk image without waiting; the status defaults to "In Progress". An id in the
// output that is not a UUID fails with NotarizationError.
Submission submit(const QString& path, const QString& profile, const ProcessRunner::LineHandler& onLine,
                  const CancellationToken& cancellation);

// Waits for the verdict. The exit status alone raises nothing when the output names a status;
// without one the status is "Accepted" after exit status 0, and after any other status the run
// is the tool's own failure (ProcessError), never a verdict of Apple's.
Submission wait(const QString& submissionID, const QString& profile, const ProcessRunner::LineHandler& onLine,
                const CancellationToken& cancellation);

// The notary log of a submission: the tool's standard output as it is. An id that is not a UUID
// fails with NotarizationError before any tool runs.
QString log(const QString& submissionID, const QString& profile, const CancellationToken& cancellation);

// Staples the ticket to the disk image.
void staple(const QString& path, const ProcessRunner::LineHandler& onLine,
            const CancellationToken& cancellation);

} // namespace vantle::Notarization
