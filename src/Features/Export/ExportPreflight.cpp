#include "Features/Export/ExportPreflight.h"

#include "DMGEngine/VolumeNames.h"
#include "Platform/Localization.h"

#include <QDir>
#include <QFileInfo>

namespace vantle::ExportPreflight {

namespace {

// The name of a default app item ("App.app"): the app the names are judged with when the project
// has none.
const QString kNoAppFileName = QStringLiteral("App.app");

// The app's file, found as the planner finds it; none when the project has none or it is gone.
std::optional<QString> appFile(const DMGProject& project, const ExportPlanner::BookmarkResolver& resolve) {
    try {
        return ExportPlanner::appURL(project, resolve);
    } catch (const ExportPlanner::Problem&) {
        return std::nullopt;
    }
}

CheckItem appRow(const DMGProject& project, const std::optional<QString>& file) {
    if (!project.app)
        return CheckItem::make(localized("No app"), CheckStatus::fail,
                               localized("Choose the app in Creative Atelier."));
    if (!file)
        return CheckItem::make(localized("App missing"), CheckStatus::fail,
                               localized("Relink it in Creative Atelier."));
    return CheckItem::make(localized("App found"), CheckStatus::pass,
                           project.app->name + QLatin1Char(' ') + project.app->versionLabel());
}

std::optional<CheckItem> signatureRow(const std::optional<SignatureReport>& signature) {
    if (!signature)
        return std::nullopt;
    const QString title = localized("App signature");
    if (readyForNotarization(*signature))
        return CheckItem::make(title, CheckStatus::pass, signature->authorities.front());
    return CheckItem::make(title, CheckStatus::warning,
                           localized("Not ready for notarization — see Sign & Notarize."));
}

// Judged by the build's own rule (the names the volume will hold: ".app" appended, unusable
// labels replaced, letter case and accent composition ignored), so that the list never says
// "Ready" for a project whose build stops at once.
std::optional<CheckItem> namesRow(const DMGProject& project, const std::optional<QString>& file) {
    const QString appPath = file ? *file : project.app ? project.app->path : kNoAppFileName;
    if (!VolumeNames::derive(project, appPath).sameNames())
        return std::nullopt;
    return CheckItem::make(localized("Item names"), CheckStatus::fail,
                           localized("The app and the Applications link have the same name."));
}

std::optional<CheckItem> edgeRow(const WindowSettings& window, const FinderItemPlacement& item,
                                 const QString& name) {
    const double half = window.iconSize / 2;
    const CanvasPoint& center = item.center;
    const bool nearEdge = center.x < half || center.y < half || center.x > window.width - half ||
                          center.y > window.height - half;
    if (!nearEdge)
        return std::nullopt;
    return CheckItem::make(localized("%1 near the edge").arg(name), CheckStatus::warning,
                           localized("Part of it may be cut off in Finder."));
}

std::optional<CheckItem> fileExistsRow(const DMGProject& project) {
    const std::optional<QString>& destination = project.export_.destinationPath;
    if (!destination || destination->isEmpty())
        return std::nullopt;
    // A dangling link is a file there too: the planner asks before replacing it as well.
    const QFileInfo output(QDir(*destination).filePath(project.resolvedFileName()));
    if (!output.exists() && !output.isSymLink())
        return std::nullopt;
    return CheckItem::make(localized("File exists"), CheckStatus::info,
                           localized("You will be asked before it is replaced."));
}

} // namespace

bool readyForNotarization(const SignatureReport& signature) {
    return signature.isSigned && signature.verifies && !signature.authorities.isEmpty() &&
           SignatureReport::isDeveloperID(signature.authorities.front()) && signature.hardenedRuntime;
}

QList<CheckItem> rows(const DMGProject& project, const std::optional<SignatureReport>& signature,
                      const ExportPlanner::BookmarkResolver& resolveBookmark) {
    const std::optional<QString> file = appFile(project, resolveBookmark);
    QList<CheckItem> list{appRow(project, file)};
    const auto add = [&list](const std::optional<CheckItem>& row) {
        if (row)
            list << *row;
    };
    add(signatureRow(signature));
    add(namesRow(project, file));
    add(edgeRow(project.window, project.appItem, localized("App icon")));
    add(edgeRow(project.window, project.applicationsItem, localized("Applications link")));
    add(fileExistsRow(project));
    const bool allPass = std::all_of(list.cbegin(), list.cend(),
                                     [](const CheckItem& row) { return row.status == CheckStatus::pass; });
    if (allPass)
        list << CheckItem::make(localized("Ready"), CheckStatus::pass, localized("Everything looks good."));
    return list;
}

} // namespace vantle::ExportPreflight
