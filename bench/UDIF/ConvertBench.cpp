// Converts a read/write image of real program bytes to UDZO (zlib level 9) with our hdiutil,
// chunks compressed on every core, and times it beside single-core gzip -9 on the same raw
// disk in the same run; UDBZ's CPU time is shown beside single-core bzip2 -9's. Also times the
// other compressed formats, and the writer with one worker against one per core.

#include "Platform/UDIF/GUIDPartitionLayout.h"
#include "Platform/UDIF/ImageFormat.h"
#include "Platform/UDIF/RawFile.h"
#include "Platform/UDIF/UDIFWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <sys/resource.h>

using namespace vantle::platform::udif;

namespace {

// Volume bytes like an app bundle's: shared libraries and other files of this system.
QByteArray volumeBytes(qint64 size) {
    QByteArray bytes;
    bytes.reserve(size);
    QDirIterator it(QStringLiteral("/usr/lib/x86_64-linux-gnu"), QDir::Files, QDirIterator::Subdirectories);
    while (bytes.size() < size && it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            bytes += file.read(size - bytes.size());
    }
    while (bytes.size() < size)
        bytes += bytes.left(size - bytes.size());
    return bytes;
}

double childCpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The wall-clock seconds of one run; `cores` receives the CPU time it used divided by them.
double timed(const QString& program, const QStringList& arguments, const QString& stdoutFile = {}, double* cores = nullptr) {
    const double cpuBefore = childCpuSeconds();
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(stdoutFile.isEmpty() ? QProcess::nullDevice() : stdoutFile);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (cores)
        *cores = (childCpuSeconds() - cpuBefore) / seconds;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const qint64 mebibytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 500;
    const QString hdiutil = QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/vantle/hdiutil");
    QTemporaryDir folder;

    const GUIDPartitionLayout layout(uint64_t(mebibytes) << 20);
    const QString raw = folder.filePath(QStringLiteral("disk.raw"));
    {
        QFile file(raw);
        file.open(QIODevice::WriteOnly);
        file.write(layout.head());
        file.write(volumeBytes(qint64(layout.volumeBytes())));
        file.write(layout.tail());
    }
    const QString rw = folder.filePath(QStringLiteral("rw.dmg"));
    {
        RawFile source(raw);
        WriteOptions options;
        options.format = ImageFormat::UDRW;
        UDIFWriter::write(source, layout.entries(), rw, options);
    }

    const double mib = double(QFileInfo(raw).size()) / double(1 << 20);
    std::printf("raw disk: %.0f MiB of /usr/lib bytes; %d cores\n", mib, QThread::idealThreadCount());
    const double gzip = timed(QStringLiteral("gzip"), {QStringLiteral("-9"), QStringLiteral("-c"), raw},
                              folder.filePath(QStringLiteral("disk.gz")));
    const qint64 gzipSize = QFileInfo(folder.filePath(QStringLiteral("disk.gz"))).size();
    std::printf("gzip -9 (one core):           %7.2f s  %7.1f MiB/s  %6.1f MiB out\n", gzip, mib / gzip,
                double(gzipSize) / double(1 << 20));

    // UDBZ's reference: bzip2 -9 on one core over the same bytes, by the CPU time each spends.
    double bzip2Cores = 0;
    const double bzip2 = timed(QStringLiteral("bzip2"), {QStringLiteral("-9"), QStringLiteral("-c"), raw},
                               folder.filePath(QStringLiteral("disk.bz2")), &bzip2Cores);
    std::printf("bzip2 -9 (one core):          %7.2f s  %7.1f MiB/s  %6.1f MiB out  (%.1f s of CPU)\n", bzip2,
                mib / bzip2, double(QFileInfo(folder.filePath(QStringLiteral("disk.bz2"))).size()) / double(1 << 20),
                bzip2 * bzip2Cores);

    const struct {
        const char* format;
        QStringList extra;
    } runs[] = {
        {"UDZO", {QStringLiteral("-imagekey"), QStringLiteral("zlib-level=9")}},
        {"UDZO", {}},
        {"UDBZ", {}},
        {"ULMO", {}},
        {"ULFO", {}},
    };
    for (const auto& run : runs) {
        const QString out = folder.filePath(QStringLiteral("out.dmg"));
        QFile::remove(out);
        QStringList arguments{QStringLiteral("convert"), rw, QStringLiteral("-format"), QLatin1String(run.format)};
        arguments += run.extra;
        arguments += {QStringLiteral("-o"), out};
        double cores = 0;
        const double seconds = timed(hdiutil, arguments, {}, &cores);
        std::printf("hdiutil convert %s %-18s %7.2f s  %7.1f MiB/s  %6.1f MiB out  (%.1fx gzip -9, %.1f cores busy, "
                    "%.1f s of CPU)\n",
                    run.format, qPrintable(run.extra.join(QLatin1Char(' '))), seconds, mib / seconds,
                    double(QFileInfo(out).size()) / double(1 << 20), gzip / seconds, cores, cores * seconds);
    }
    // The same conversion in-process with one worker and with one per core: how far the
    // chunks' compression scales on this machine, whatever else it is running.
    for (const int threads : {1, 0}) {
        RawFile source(raw);
        WriteOptions options;
        options.format = ImageFormat::UDZO;
        options.zlibLevel = 9;
        options.threads = threads;
        QElapsedTimer timer;
        timer.start();
        UDIFWriter::write(source, layout.entries(), folder.filePath(QStringLiteral("inprocess.dmg")), options);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("writer UDZO level 9, %s %7.2f s  %7.1f MiB/s\n",
                    threads == 1 ? "one worker:      " : "one per core:    ", seconds, mib / seconds);
    }
    return 0;
}
