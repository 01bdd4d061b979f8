#include "Features/Exporting/PlannedBuild.h"

#include "Platform/Error.h"
#include "Platform/UserDefaults.h"
#include "Services/BusyDiskImages.h"

namespace vantle::PlannedBuild {

std::optional<BuildRequest> request(const std::function<DMGProject()>& project, const QString& appURL,
                                    const OutputChooser& chooseOutput, const Alert& alert) {
    // A chosen file inside an app bundle is refused by the planner; said as an alert instead of
    // letting the error escape through the event loop.
    std::optional<ExportPlanner::Output> output;
    try {
        output = chooseOutput(project());
    } catch (const Error& error) {
        alert(error.message());
        return std::nullopt;
    }
    if (!output)
        return std::nullopt;
    // Said here as an alert, before the session would start failed with the same words.
    if (BusyDiskImages::shared().isBusy(output->url)) {
        alert(BusyDiskImages::refusal(output->url));
        return std::nullopt;
    }

    BuildRequest request;
    request.project = project();
    request.appURL = appURL;
    request.outputURL = output->url;
    request.overwrite = output->overwrite;
    request.keepWorkFolderOnFailure =
        platform::UserDefaults::standard().boolValue(platform::UserDefaultKeys::keepWorkFolderOnFailure);
    return request;
}

std::shared_ptr<ExportSession> start(const BuildRequest& request, ExportSession::SuccessHandler onSuccess,
                                     const ExportSession::BuildFunction& build) {
    return build ? std::make_shared<ExportSession>(request, ExportSession::Purpose::export_,
                                                   std::move(onSuccess), build)
                 : std::make_shared<ExportSession>(request, ExportSession::Purpose::export_,
                                                   std::move(onSuccess));
}

} // namespace vantle::PlannedBuild
