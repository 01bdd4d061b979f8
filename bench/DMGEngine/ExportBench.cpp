// Exports a synthesized app of real program bytes (200 MiB unless given) to UDZO end to end:
// every build step through our hdiutil, ditto and codesign, with checksum verification and the
// mount test. Times it beside single-core gzip -9 of the same bytes in the same run, and shows
// where the time went step by step, and the whole against its compression step alone.
// Run: build/bin/export_bench [MiB] [--no-gzip]

#include "BenchApp.h"
#include "DMGEngine/DMGBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace vantle;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const qint64 mebibytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    QTemporaryDir folder;
    // The build log goes with the rest, not into the user's log folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("state"))));
    const QString app = folder.filePath(QStringLiteral("Bench.app"));
    const QStringList files = bench::makeBenchApp(app, mebibytes << 20);

    // gzip -9 on one core, over exactly the bytes of the bundle's files.
    const QString joined = folder.filePath(QStringLiteral("joined.bin"));
    {
        QFile out(joined);
        out.open(QIODevice::WriteOnly);
        for (const QString& file : files) {
            QFile in(file);
            in.open(QIODevice::ReadOnly);
            out.write(in.readAll());
        }
    }
    // "--no-gzip" after the size leaves the reference out, for repeated runs of the export alone.
    const bool withGzip = !(argc > 2 && QByteArray(argv[2]) == "--no-gzip");
    QElapsedTimer timer;
    double gzipSeconds = 0;
    if (withGzip) {
        QProcess gzip;
        gzip.setStandardOutputFile(QProcess::nullDevice());
        timer.start();
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-9"), QStringLiteral("-c"), joined});
        gzip.waitForFinished(-1);
        gzipSeconds = double(timer.nsecsElapsed()) / 1e9;
    }
    QFile::remove(joined);

    // The app just written goes to the disk first, so the kernel's write-back of this setup does
    // not land in the middle of the export it measures.
    ::sync();

    BuildRequest request;
    request.project.export_.fileName = QStringLiteral("Bench");
    request.appURL = app;
    request.outputURL = folder.filePath(QStringLiteral("Bench.dmg"));
    BuildEventStream events;
    QList<std::pair<BuildStep, qint64>> starts;
    std::thread consumer([&] {
        while (const std::optional<BuildEvent> event = events.next()) {
            if (event->kind() == BuildEvent::Kind::step)
                starts.append({event->buildStep(), timer.nsecsElapsed()});
        }
    });
    timer.restart();
    BuildResult result;
    try {
        result = DMGBuilder::build(request, events, CancellationToken());
    } catch (const std::exception& error) {
        consumer.join();
        std::fprintf(stderr, "export failed: %s\n", error.what());
        return 1;
    }
    const qint64 end = timer.nsecsElapsed();
    consumer.join();

    const double mib = double(mebibytes);
    const double exportSeconds = result.duration;
    std::printf("app: %.0f MiB of /usr/lib bytes in %lld files; %d cores\n", mib, qlonglong(files.size()),
                QThread::idealThreadCount());
    if (withGzip)
        std::printf("gzip -9 (one core), same bytes: %7.2f s\n", gzipSeconds);
    std::printf("export to UDZO, end to end:     %7.2f s", exportSeconds);
    if (withGzip)
        std::printf("  (%.2fx gzip -9)", exportSeconds / gzipSeconds);
    std::printf(", %.1f MiB image, mount test %s\n", double(result.byteSize) / double(1 << 20),
                result.mountTest && result.mountTest->passed() ? "passed" : "found problems");
    // The result's duration ends with the finishing step; removing the work folder comes after.
    const qint64 finished = std::min(end, qint64(exportSeconds * 1e9));
    double compressing = 0;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qint64 stop = i + 1 < starts.size() ? starts[i + 1].second : finished;
        const double seconds = double(stop - starts[i].second) / 1e9;
        if (starts[i].first == BuildStep::convert)
            compressing = seconds;
        std::printf("  %-24s %7.2f s\n", qPrintable(title(starts[i].first)), seconds);
    }
    std::printf("  %-24s %7.2f s  (after the result, not in the end-to-end time)\n",
                "Removing the work folder", double(end - finished) / 1e9);
    if (compressing > 0)
        std::printf(
            "end to end against compressing alone: %.2fx (goal: at most 1.50x); the other steps %.2f s\n",
            exportSeconds / compressing, exportSeconds - compressing);
    return 0;
}
