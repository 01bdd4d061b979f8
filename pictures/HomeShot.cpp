// Saves the Home and Recent Projects pages as PNGs for a person to look at, in one appearance:
// home_shot <folder> <light|dark>. Run under a real X server (xvfb-run). First without recent
// projects, then with nine of every kind (long names, deep folders, each export state, with and
// without a preview), wide and narrow, and the Recent Projects table searched.
#include "Application/VantleApp.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Projects/RecentProjectsView.h"
#include "Features/Shell/MainWindow.h"
#include "Models/DesignTemplate.h"
#include "Persistence/ProjectDocument.h"
#include "PictureProgram.h"
#include "Platform/UserDefaults.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>

namespace {

using namespace vantle;

// One row of the table that makeProjects turns into a saved project file. The texts are UTF-8
// literals and are decoded with fromUtf8 when the project is filled in.
struct Sample {
    const char* name;
    const char* appName; // none when empty
    int exportState;     // 0 none, 1 exported, 2 signed, 3 notarized
    bool preview;
    const char* folder;
};

// Writes a project file for each sample below root and returns the paths in table order, which
// main then stores as the recent projects. The files have to stay on disk for as long as the pages
// read them.
QStringList makeProjects(const QString& root) {
    const Sample samples[] = {
        {"Notes", "Notes", 3, true, "Projects/Notes"},
        {"A Very Long Project Name That Does Not Fit On One Line Of A Card At All", "Weather Station Pro", 2,
         true, "Clients/Northwind Traders/Installers/2024/Spring Release/Final"},
        {"Cafe\u0301 Menu", "", 0, false, "Projects"},
        {"Photon", "Photon Editor", 1, true, "Projects/Photon"},
        {"Ledger", "Ledger", 0, true, "Work"},
        {"<b>Markup</b> & Co", "Tag & Release", 1, false, "Work"},
        {"Beacon", "Beacon", 3, true, "Work/Beacon"},
        {"Draft", "", 0, false, "Drafts"},
        {"Ninth Project", "Ninth", 2, true, "Archive"},
    };
    QStringList paths;
    const QList<DesignTemplate> templates = DesignTemplate::builtIn();
    int index = 0;
    for (const Sample& sample : samples) {
        DMGProject project;
        // The remainder cycles through the templates, so a table longer than the list starts again
        // at the first one. It needs at least one built-in template, as a remainder by zero is
        // undefined.
        templates.value(index % templates.size()).apply(project);
        project.name = QString::fromUtf8(sample.name);
        if (*sample.appName) {
            project.app = AppReference{};
            project.app->name = QString::fromUtf8(sample.appName);
            project.app->path = QStringLiteral("/Applications/") + project.app->name + QStringLiteral(".app");
        }
        // The states build on each other: 1 records an export with both last flags false, 2 sets
        // the first of them, and 3 sets both.
        if (sample.exportState > 0)
            project.lastExport =
                ExportRecord{QStringLiteral("/out/x.dmg"), QDateTime::currentDateTimeUtc(), 1, true,
                             sample.exportState >= 2,      sample.exportState == 3};
        const QString folder = root + QLatin1Char('/') + QString::fromUtf8(sample.folder);
        QDir().mkpath(folder);
        // A slash in the name would be taken as a folder, so it becomes a dash in the file name:
        // "<b>Markup</b> & Co" is saved as "<b>Markup<-b> & Co.vantle". The replacement works on a
        // copy, and the project keeps its real name.
        const QString path = folder + QLatin1Char('/') +
                             QString(project.name).replace(QLatin1Char('/'), QLatin1Char('-')) +
                             QStringLiteral(".vantle");
        // The second form passes a function that returns a null image, for the samples without a
        // preview.
        if (sample.preview)
            ProjectDocument::save(project, path);
        else
            ProjectDocument::save(project, path, [](const DMGProject&) { return QImage(); });
        // Edited at different moments, so the dates tell apart.
        const QDateTime edited = QDateTime::currentDateTime().addSecs(-qint64(index) * index * 3 * 3600);
        // The age grows with the square of the index: sample 2 is 2 * 2 * 3 = 12 hours old, sample
        // 8 is 192 hours. secsTo gives about -43200 for sample 2, and the sign is turned to
        // subtract it from the file clock. This must follow the save, which sets a new time
        // itself. With the error code a failure does not throw, and the file keeps its time of
        // saving.
        std::error_code ignored;
        std::filesystem::last_write_time(
            path.toStdString(),
            std::filesystem::file_time_type::clock::now() -
                std::chrono::seconds(QDateTime::currentDateTime().secsTo(edited) * -1),
            ignored);
        paths.append(path);
        ++index;
    }
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;

    vantle::VantleApp app;
    vantle::MainWindow& start = app.startWindow();
    start.resize(1200, 860);
    start.show();
    RecentProjects& recents = app.services().recents();
    // Returns at once when no refresh is running, so it has to be called after the step that
    // starts one.
    const auto settle = [&] {
        while (recents.isRefreshing())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // Going through the help page makes the second call a real change of selection even when the
    // item was already selected.
    const auto show = [&](SidebarItem item) {
        start.workspace().setSelection(SidebarItem::help);
        start.workspace().setSelection(item);
        settle();
    };

    show(SidebarItem::home);
    program.save(start, "home-empty");
    show(SidebarItem::recent);
    program.save(start, "recent-empty");

    // Lives until main returns, because its destructor deletes the project files that the later
    // pictures show.
    QTemporaryDir root;
    // Stored after the two empty pictures and before the page is selected again, so that the next
    // refresh can find the projects.
    platform::UserDefaults::standard().setValue(QStringLiteral("recentProjectPaths"),
                                                makeProjects(root.path()));
    show(SidebarItem::home);
    program.save(start, "home-full");
    start.resize(760, 860);
    program.save(start, "home-narrow");
    start.resize(1200, 860);
    show(SidebarItem::recent);
    program.save(start, "recent-full");
    // The search uses a small c and the single character U+00E9, while the project is named with a
    // capital C and an e followed by the combining accent U+0301. The picture shows whether the
    // two spellings match.
    if (auto* page = qobject_cast<RecentProjectsView*>(start.page()))
        page->searchField()->setText(QStringLiteral("caf\u00e9"));
    program.save(start, "recent-search");
    return 0;
}
