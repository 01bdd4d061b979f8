#pragma once

#include "DMGEngine/BuildRequest.h"
#include "Features/Exporting/ExportPlanner.h"
#include "Features/Exporting/ExportSession.h"
#include "Models/DMGProject.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// An export a page starts (the Export page, Quick Create), planned the same way wherever it is
// started. GUI thread only: the output question is asked modally.
namespace vantle::PlannedBuild {

// Where the DMG goes; none when the user declined. Throws Error when the place cannot take it (a
// file inside an app bundle).
using OutputChooser = std::function<std::optional<ExportPlanner::Output>(const DMGProject&)>;
// Says why no build could start.
using Alert = std::function<void(const QString& message)>;

// The request of a build of the app at `appURL` (already found): asks `chooseOutput` where the
// DMG goes and refuses a DMG another job is writing or reading, which must not be replaced under
// it. The project is taken from `project` again once the question is answered, which may have
// taken a while; the work folder is kept after a failure when the user's settings say so. None
// when the user declined, or after saying through `alert` why not.
std::optional<BuildRequest> request(const std::function<DMGProject()>& project, const QString& appURL,
                                    const OutputChooser& chooseOutput, const Alert& alert);

// The export session of `request`, its build started: with `build` in place of the engine when
// one is given (tests).
std::shared_ptr<ExportSession> start(const BuildRequest& request, ExportSession::SuccessHandler onSuccess,
                                     const ExportSession::BuildFunction& build);

} // namespace vantle::PlannedBuild
