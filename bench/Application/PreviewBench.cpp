// Times Preview in Finder as a person waits for it: from the toolbar's "Preview in Finder" to the
// Finder preview window shown, in the application as it starts (its own composition root, the
// disk-image engine and our tools), with a 640 × 400 window of the default style. Prints the median
// of the runs beside the goal, and where the time of one run went: each build step, then attaching
// the image and reading its volume, then the window.
//
//   build/bin/preview_bench [--steps-first] [runs] [MiB]    (a tiny app unless MiB is given)
//
// The runs are made with throwaway HOME, XDG folders and TMPDIR, on Qt's offscreen platform.

#include "Application/VantleApp.h"
#include "BenchApp.h"
#include "DMGEngine/DMGBuilder.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Exporting/ExportPlanner.h"
#include "Features/Exporting/ExportSession.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/FinderPreview/FinderPreview.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"
#include "Features/Shell/FinderPreview/FinderPreviewWindow.h"
#include "Features/Shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace vantle;

namespace {

constexpr double kGoalSeconds = 1.5;

// Notes when a Finder preview window is shown.
struct PreviewWindowWatch : QObject {
    QPointer<FinderPreviewWindow> shown;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !shown)
            if (auto* window = qobject_cast<FinderPreviewWindow*>(watched))
                shown = window;
        return false;
    }
};

bool waitFor(const std::function<bool()>& done, int milliseconds) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Where the time of one preview goes: the same work timed on its own, the engine's steps as it
// reports them, then attaching the image and reading its volume.
void printSteps(const DMGProject& project, const QString& appPath) {
    const std::optional<BuildRequest> request = ExportPlanner::previewRequest(project, appPath);
    BuildEventStream events;
    QElapsedTimer timer;
    std::vector<std::pair<BuildStep, qint64>> starts;
    std::thread consumer([&] {
        while (const std::optional<BuildEvent> event = events.next())
            if (event->kind() == BuildEvent::Kind::step)
                starts.push_back({event->buildStep(), timer.nsecsElapsed()});
    });
    timer.start();
    const BuildResult result = DMGBuilder::build(*request, events, CancellationToken());
    const qint64 built = timer.nsecsElapsed();
    consumer.join();
    std::printf("  one preview build, step by step:\n");
    for (size_t i = 0; i < starts.size(); ++i) {
        const qint64 end = i + 1 < starts.size() ? starts[i + 1].second : built;
        std::printf("    %-28s %7.3f s\n", qPrintable(title(starts[i].first)),
                    double(end - starts[i].second) / 1e9);
    }
    timer.restart();
    bool attached = false;
    FinderPreview::Presenter presenter;
    qint64 read = 0;
    presenter.showVolume = [&](const FinderVolumeLayout&, const QStringList& points) {
        read = timer.nsecsElapsed();
        attached = true;
        FinderPreviewMounts::shared().detachLater(points);
    };
    presenter.openFile = [&](const QString&) { attached = true; };
    FinderPreview::open(result.outputURL, FinderPreviewMounts::shared(), presenter);
    waitFor([&] { return attached; }, 60000);
    std::printf("    %-28s %7.3f s\n", "attaching and reading", double(read) / 1e9);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR", "TMPDIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
    QFile::setPermissions(home.filePath(QStringLiteral("XDG_RUNTIME_DIR")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantle"));
    QApplication::setOrganizationName(QStringLiteral("Vantle"));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // The steps of the first preview after the start, before the runs through the window.
    const bool stepsFirst = arguments.removeAll(QStringLiteral("--steps-first")) > 0;
    const int runs = arguments.size() > 0 ? std::max(1, arguments[0].toInt()) : 5;
    const qint64 mebibytes = arguments.size() > 1 ? arguments[1].toLongLong() : 0;

    const QString appPath = home.filePath(QStringLiteral("Bench.app"));
    bench::makeBenchApp(appPath, mebibytes << 20);

    VantleApp app;
    DMGProject project = AppServices::newProjectTemplate();
    project.name = QStringLiteral("Bench");
    project.window.width = 640;
    project.window.height = 400;
    project.app = AppReference{};
    project.app->path = appPath;
    project.app->name = QStringLiteral("Bench");
    MainWindow& window = *app.documents().newDocument(project);
    QAction* preview = window.previewInFinderAction();

    if (stepsFirst)
        printSteps(project, appPath);
    PreviewWindowWatch watch;
    application.installEventFilter(&watch);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        watch.shown = nullptr;
        qint64 built = 0;
        QElapsedTimer timer;
        timer.start();
        preview->trigger();
        const std::shared_ptr<ExportSession> session = window.workspace().export_();
        if (!session) {
            std::fprintf(stderr, "no preview build started: %s\n",
                         qPrintable(window.workspace().statusMessage().value_or(QString())));
            return 1;
        }
        QObject::connect(session.get(), &ExportSession::phaseChanged, session.get(),
                         [&] { built = timer.nsecsElapsed(); });
        if (!waitFor(
                [&] {
                    return bool(watch.shown) || session->phase().kind() == ExportSession::Phase::Kind::failed;
                },
                600000) ||
            !watch.shown) {
            std::fprintf(stderr, "no preview window: %s\n", qPrintable(session->phase().message()));
            return 1;
        }
        const qint64 shown = timer.nsecsElapsed();
        times.push_back(double(shown) / 1e9);
        std::printf("  run %d: %.3f s\n", run + 1, double(shown) / 1e9);
        if (run == 0)
            std::printf("    build ended (as the window learnt it) %.3f s, window shown %.3f s later\n",
                        double(built) / 1e9, double(shown - built) / 1e9);
        std::fflush(stdout);
        // Closing the window detaches its volume, as a person closing it does.
        QPointer<FinderPreviewWindow> shownWindow = watch.shown;
        shownWindow->close();
        waitFor([&] { return !shownWindow && !window.workspace().buildRunning(); }, 60000);
        waitFor([] { return false; }, 200);
    }

    if (!stepsFirst)
        printSteps(project, appPath);
    double load[3] = {};
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    std::printf(
        "Preview in Finder, %s app at 640 x 400, click to window shown: median %.3f s of %d (min %.3f, "
        "max %.3f); goal under %.1f s for a tiny app (%s); load average %.2f\n",
        mebibytes ? qPrintable(QStringLiteral("%1 MiB").arg(mebibytes)) : "a tiny", median(times), runs,
        *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
        kGoalSeconds, mebibytes ? "-" : (median(times) < kGoalSeconds ? "met" : "not met"), load[0]);
    return 0;
}
