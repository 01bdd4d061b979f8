#include "Features/CreativeAtelier/AppChoice.h"

#include "AppBundle/AppInspector.h"
#include "AppBundle/AppInspectorError.h"
#include "Features/Editing/LatestRequest.h"
#include "Features/Editing/ProjectEditor.h"
#include "Platform/GUIThread.h"
#include "Platform/Localization.h"

#include <QPointer>
#include <QThreadPool>
#include <optional>

namespace vantle::AppChoice {

namespace {

constexpr const char* kRequestKind = "vantleAppChoiceRequest";

// What the worker found: the app, or the message of the failure.
struct Inspection {
    std::optional<AppInfo> info;
    QString message;
};

Inspection inspect(const QString& bundlePath) {
    // Nothing may escape a worker: an exception there would end the application.
    try {
        if (std::optional<AppInfo> info = AppInspector::inspectNow(bundlePath))
            return {std::move(info), {}};
    } catch (const AppInspectorError& failure) {
        return {std::nullopt, failure.message()};
    } catch (...) {
    }
    return {std::nullopt, localized("The app could not be inspected.")};
}

} // namespace

void start(const QString& bundlePath, const QString& stepName, ProjectEditor& editor, QObject& requester,
           Finished finished, QThreadPool& pool) {
    const quint64 number = LatestRequest::next(editor, kRequestKind);
    // Both pointers are taken here on the GUI thread; the worker only carries them.
    QPointer<ProjectEditor> target(&editor);
    QPointer<QObject> asker(&requester);
    pool.start([bundlePath, stepName, target, asker, finished = std::move(finished), number]() mutable {
        Inspection inspection = inspect(bundlePath);
        // The step needs the window's editor, not the requester: the design page and its banner
        // are rebuilt whenever the sidebar changes page, and a choice made from the banner must
        // land all the same. Only the message back needs the requester.
        platform::postToGUIThread([inspection = std::move(inspection), stepName, target, asker,
                                   finished = std::move(finished), number]() {
            Outcome outcome;
            if (!target || !LatestRequest::isLatest(*target, kRequestKind, number)) {
                outcome.kind = Outcome::Kind::dropped;
            } else if (inspection.info) {
                target->change(stepName, [&](DMGProject& project) { project.setApp(*inspection.info); });
                outcome.kind = Outcome::Kind::set;
            } else {
                outcome = {Outcome::Kind::failed, inspection.message};
            }
            if (asker && finished)
                finished(outcome);
        });
    });
}

} // namespace vantle::AppChoice
