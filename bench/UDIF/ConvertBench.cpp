// Converts a read/write image of real program bytes to UDZO (zlib level 9) with our hdiutil,
// chunks compressed on every core, and times it beside single-core gzip -9 on the same raw
// disk in the same run; UDBZ's CPU time is shown beside single-core bzip2 -9's. Also times the
// other compressed formats, and the writer with one worker against one per core. Beside UDZO
// level 9 stands the machine's limit: libdeflate at level 9 on one core over exactly the chunks
// the converter compresses, divided among the cores this process may use.
// Run: build/bin/udif_convert_bench [MiB] [formats…], formats among UDZO9 UDZO UDBZ ULMO ULFO (all
// unless given); gzip -9 and bzip2 -9 run only beside the formats they are the reference of.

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
#include <algorithm>
#include <cstdio>
#include <libdeflate.h>
#include <optional>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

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

double childCPUSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The wall-clock seconds of one run; `cores` receives the CPU time it used divided by them.
double timed(const QString& program, const QStringList& arguments, const QString& stdoutFile = {},
             double* cores = nullptr) {
    const double cpuBefore = childCPUSeconds();
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(stdoutFile.isEmpty() ? QProcess::nullDevice() : stdoutFile);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (cores)
        *cores = (childCPUSeconds() - cpuBefore) / seconds;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        std::exit(1);
    }
    return seconds;
}

// The cores this process may run on (its affinity, as taskset sets it).
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? std::max(1, CPU_COUNT(&set))
                                                        : QThread::idealThreadCount();
}

double threadCPUSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct CompressionLimit {
    double oneCoreSeconds = 0;
    qint64 compressedBytes = 0;
    int chunks = 0;
};

// libdeflate at level 9 on this thread alone over the chunks the converter compresses: each
// entry's sectors in chunks of UDIFWriter::kChunkSectors from its start, those all zeros left
// out (they become zero-fill chunks). Only the compression calls are timed, by this thread's CPU
// time: what one core does when it has the core to itself, however busy the machine is.
CompressionLimit deflateLimit(const QByteArray& disk, const std::vector<PartitionEntry>& entries) {
    CompressionLimit limit;
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(9);
    const size_t chunkBytes = UDIFWriter::kChunkSectors * 512;
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(compressor, chunkBytes)), Qt::Uninitialized);
    double seconds = 0;
    for (const PartitionEntry& entry : entries) {
        for (uint64_t at = 0; at < entry.sectorCount; at += UDIFWriter::kChunkSectors) {
            const char* chunk = disk.constData() + (entry.firstSector + at) * 512;
            const size_t length = size_t(std::min(UDIFWriter::kChunkSectors, entry.sectorCount - at)) * 512;
            if (std::all_of(chunk, chunk + length, [](char c) { return c == 0; }))
                continue;
            const double before = threadCPUSeconds();
            limit.compressedBytes +=
                qint64(libdeflate_zlib_compress(compressor, chunk, length, out.data(), size_t(out.size())));
            seconds += threadCPUSeconds() - before;
            ++limit.chunks;
        }
    }
    libdeflate_free_compressor(compressor);
    limit.oneCoreSeconds = seconds;
    return limit;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const qint64 mebibytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 500;
    const QString hdiutil =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/vantle/hdiutil");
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
    std::printf("raw disk: %.0f MiB of /usr/lib bytes; %d cores usable\n", mib, usableCores());

    QStringList asked;
    for (int i = 2; i < argc; ++i)
        asked.append(QString::fromLocal8Bit(argv[i]).toUpper());
    const auto wanted = [&](const char* name) {
        return asked.isEmpty() || asked.contains(QLatin1String(name));
    };

    double gzip = 0;
    if (wanted("UDZO9") || wanted("UDZO")) {
        gzip = timed(QStringLiteral("gzip"), {QStringLiteral("-9"), QStringLiteral("-c"), raw},
                     folder.filePath(QStringLiteral("disk.gz")));
        const qint64 gzipSize = QFileInfo(folder.filePath(QStringLiteral("disk.gz"))).size();
        std::printf("gzip -9 (one core):           %7.2f s  %7.1f MiB/s  %6.1f MiB out\n", gzip, mib / gzip,
                    double(gzipSize) / double(1 << 20));
    }

    // UDBZ's reference: bzip2 -9 on one core over the same bytes, by the CPU time each spends.
    if (wanted("UDBZ")) {
        double bzip2Cores = 0;
        const double bzip2 = timed(QStringLiteral("bzip2"), {QStringLiteral("-9"), QStringLiteral("-c"), raw},
                                   folder.filePath(QStringLiteral("disk.bz2")), &bzip2Cores);
        std::printf("bzip2 -9 (one core):          %7.2f s  %7.1f MiB/s  %6.1f MiB out  (%.1f s of CPU)\n",
                    bzip2, mib / bzip2,
                    double(QFileInfo(folder.filePath(QStringLiteral("disk.bz2"))).size()) / double(1 << 20),
                    bzip2 * bzip2Cores);
    }

    // The machine's limit for UDZO level 9, from the same disk bytes the converter reads.
    std::optional<double> limitSeconds;
    if (wanted("UDZO9")) {
        QFile file(raw);
        file.open(QIODevice::ReadOnly);
        const QByteArray disk = file.readAll();
        const CompressionLimit limit = deflateLimit(disk, layout.entries());
        const int cores = usableCores();
        limitSeconds = limit.oneCoreSeconds / cores;
        std::printf("libdeflate -9, one core (CPU):%7.2f s  %7.1f MiB/s  %6.1f MiB out  (%d chunks)\n",
                    limit.oneCoreSeconds, mib / limit.oneCoreSeconds,
                    double(limit.compressedBytes) / double(1 << 20), limit.chunks);
        std::printf("  the limit, x %d cores:       %7.2f s  %7.1f MiB/s\n", cores, *limitSeconds,
                    mib / *limitSeconds);
    }

    const struct {
        const char* name;
        const char* format;
        QStringList extra;
    } runs[] = {
        {"UDZO9", "UDZO", {QStringLiteral("-imagekey"), QStringLiteral("zlib-level=9")}},
        {"UDZO", "UDZO", {}},
        {"UDBZ", "UDBZ", {}},
        {"ULMO", "ULMO", {}},
        {"ULFO", "ULFO", {}},
    };
    for (const auto& run : runs) {
        if (!wanted(run.name))
            continue;
        const QString out = folder.filePath(QStringLiteral("out.dmg"));
        QFile::remove(out);
        QStringList arguments{QStringLiteral("convert"), rw, QStringLiteral("-format"),
                              QLatin1String(run.format)};
        arguments += run.extra;
        arguments += {QStringLiteral("-o"), out};
        double cores = 0;
        const double seconds = timed(hdiutil, arguments, {}, &cores);
        std::printf(
            "hdiutil convert %s %-18s %7.2f s  %7.1f MiB/s  %6.1f MiB out  (%.1f cores busy, %.1f s of CPU",
            run.format, qPrintable(run.extra.join(QLatin1Char(' '))), seconds, mib / seconds,
            double(QFileInfo(out).size()) / double(1 << 20), cores, cores * seconds);
        if (gzip > 0 && QLatin1String(run.format) == QLatin1String("UDZO"))
            std::printf(", %.2fx the time of gzip -9", seconds / gzip);
        std::printf(")\n");
        if (limitSeconds && QLatin1String(run.name) == QLatin1String("UDZO9"))
            std::printf("  UDZO level 9 against the limit: %.2fx (goal: at most 1.10x); its CPU time against "
                        "the one-core pass: %.2fx\n",
                        seconds / *limitSeconds, cores * seconds / (*limitSeconds * usableCores()));
    }
    if (!wanted("UDZO9"))
        return 0;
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
        UDIFWriter::write(source, layout.entries(), folder.filePath(QStringLiteral("inprocess.dmg")),
                          options);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("writer UDZO level 9, %s %7.2f s  %7.1f MiB/s\n",
                    threads == 1 ? "one worker:      " : "one per core:    ", seconds, mib / seconds);
    }
    return 0;
}
