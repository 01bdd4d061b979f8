// Compresses an app-like corpus in 1 MiB chunks on all cores, as a disk image is written, with
// LZFSE and with zlib level 9, and reports the size each gives and how fast each goes.
#include "Platform/LZFSE/LZFSEDecoder.h"
#include "Platform/LZFSE/LZFSEEncoder.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QtConcurrent>
#include <benchmark/benchmark.h>
#include <random>
#include <zlib.h>

namespace {

using namespace vantle::platform;

// Each chunk is compressed on its own, so this is both the unit of parallel work and the furthest
// back either codec can find a match.
constexpr qsizetype kChunkSize = 1 << 20;

// Appends files under `root` whose names pass `wanted` until `budget` bytes are taken.
void collect(QByteArray& corpus, const QString& root, qsizetype budget,
             const std::function<bool(const QString&, const QByteArray&)>& wanted) {
    QStringList paths;
    // Links are skipped so that a library reachable under several names is not taken once for each
    // link.
    QDirIterator files(root, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths.append(files.next());
    // The iterator promises no order. Sorting makes the same files on disk give the same corpus.
    paths.sort();
    // The budget counts from what the corpus already holds. A root with too few matching files
    // just ends short, and the later steps of appLikeCorpus make up the difference.
    const qsizetype end = corpus.size() + budget;
    for (const QString& path : paths) {
        if (corpus.size() >= end)
            break;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // At most 8 MiB of one file, so a single huge binary cannot fill a share. `wanted` judges
        // only the bytes read here, and a rejected file uses none of the budget.
        const QByteArray bytes = file.read(std::min<qsizetype>(end - corpus.size(), 8 << 20));
        if (wanted(path, bytes))
            corpus += bytes;
    }
}

// What an app bundle holds, by share of bytes: executables and libraries, text resources
// (property lists, strings, scripts), artwork already compressed (PNG), uncompressed artwork
// (TIFF-like pixels) and opaque compressed blobs.
QByteArray appLikeCorpus(qsizetype size) {
    QByteArray corpus;
    const auto isElf = [](const QString&, const QByteArray& bytes) {
        return bytes.startsWith("\x7f"
                                "ELF");
    };
    // The four shares read from disk come to 82 % of the size; the artwork then fills up to at
    // least 90 %, and random bytes the rest.
    collect(corpus, QStringLiteral("/usr/bin"), size * 30 / 100, isElf);
    collect(corpus, QStringLiteral("/usr/lib/x86_64-linux-gnu"), size * 20 / 100, isElf);
    collect(corpus, QStringLiteral("/usr/share"), size * 20 / 100,
            [](const QString& path, const QByteArray& bytes) {
                return (path.endsWith(QLatin1String(".xml")) || path.endsWith(QLatin1String(".txt")) ||
                        path.endsWith(QLatin1String(".py")) || path.endsWith(QLatin1String(".conf")) ||
                        path.endsWith(QLatin1String(".desktop")) || path.endsWith(QLatin1String(".html"))) &&
                       !bytes.contains('\0');
            });
    collect(corpus, QStringLiteral("/usr/share"), size * 12 / 100,
            [](const QString&, const QByteArray& bytes) { return bytes.startsWith("\x89PNG"); });

    // Four bytes a pixel make 4 MiB for each copy. The opaque gradient covers every pixel, which
    // matters because a new QImage starts uninitialised.
    QImage art(1024, 1024, QImage::Format_ARGB32);
    QPainter painter(&art);
    QLinearGradient gradient(0, 0, 1024, 1024);
    gradient.setColorAt(0, QColor(30, 90, 210));
    gradient.setColorAt(1, QColor(250, 210, 100));
    painter.fillRect(art.rect(), gradient);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 48));
    for (int i = 0; i < 20; ++i)
        painter.drawText(40, 60 + 48 * i, QStringLiteral("Drag the app to Applications %1").arg(i));
    painter.end();
    // Whole copies are added, so this can pass 90 %. For 64 MiB with full shares, 52.5 MiB grows
    // to 56.5 and then 60.5, leaving 3.5 MiB for the random bytes.
    while (corpus.size() < size * 90 / 100)
        corpus += QByteArray(reinterpret_cast<const char*>(art.constBits()), art.sizeInBytes());

    // Random bytes stand in for the blobs, since they do not compress. The fixed seed keeps them
    // the same on every run.
    std::mt19937 random(1);
    while (corpus.size() < size)
        corpus += char(random());
    // Needed for small sizes, where one copy of the artwork can overshoot: at 8 MiB, 6.6 + 4 gives
    // 10.6 MiB.
    corpus.truncate(size);
    return corpus;
}

const QByteArray& corpus() {
    // Built once, on first use, and the variable is read only then. Unset, not a number, zero or
    // negative all give 64 MiB.
    static const QByteArray bytes =
        appLikeCorpus(qsizetype(qEnvironmentVariableIntValue("VANTLE_BENCH_MIB") > 0
                                    ? qEnvironmentVariableIntValue("VANTLE_BENCH_MIB")
                                    : 64)
                      << 20);
    return bytes;
}

QList<QByteArray> chunks() {
    QList<QByteArray> list;
    for (qsizetype at = 0; at < corpus().size(); at += kChunkSize)
        list.append(corpus().mid(at, kChunkSize));
    return list;
}

// A chunk that does not shrink is stored raw, as the disk image does.
QByteArray lzfseChunk(const QByteArray& chunk) {
    std::optional<QByteArray> stream =
        lzfse::encode(std::as_bytes(std::span(chunk.constData(), std::size_t(chunk.size()))));
    return stream ? *stream : chunk;
}

QByteArray zlibChunk(const QByteArray& chunk) {
    // compressBound gives the worst case, so the output always fits. `size` goes in as the room
    // available and comes back as the bytes written.
    uLongf size = compressBound(uLong(chunk.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(chunk.constData()),
              uLong(chunk.size()), 9);
    out.resize(qsizetype(size));
    // A result of the chunk's own length therefore means stored raw, which is how
    // BM_DecompressZlib tells the two apart.
    return out.size() < chunk.size() ? out : chunk;
}

void report(benchmark::State& state, const QList<QByteArray>& compressed) {
    qsizetype total = 0;
    for (const QByteArray& chunk : compressed)
        total += chunk.size();
    state.SetBytesProcessed(state.iterations() * corpus().size());
    state.counters["input_MiB"] = double(corpus().size()) / double(1 << 20);
    state.counters["output_MiB"] = double(total) / double(1 << 20);
    // Output as a percentage of input, so lower is better: 24 MiB from 64 MiB gives 37.5.
    state.counters["ratio_pct"] = 100.0 * double(total) / double(corpus().size());
}

void compressWith(benchmark::State& state, QByteArray (*compress)(const QByteArray&)) {
    const QList<QByteArray> input = chunks();
    QList<QByteArray> output;
    for (auto _ : state)
        output = QtConcurrent::blockingMapped(input, compress);
    report(state, output);
}

void BM_CompressLZFSE(benchmark::State& state) {
    compressWith(state, lzfseChunk);
}
void BM_CompressZlib9(benchmark::State& state) {
    compressWith(state, zlibChunk);
}

void BM_DecompressLZFSE(benchmark::State& state) {
    const QList<QByteArray> compressed = QtConcurrent::blockingMapped(chunks(), lzfseChunk);
    const QList<QByteArray> raw = chunks();
    for (auto _ : state) {
        // Mapping over indexes rather than chunks lets each task reach both the compressed chunk
        // and the raw one it must give back.
        QList<int> indexes(compressed.size());
        std::iota(indexes.begin(), indexes.end(), 0);
        QtConcurrent::blockingMap(indexes, [&](int i) {
            // Equal lengths mark a chunk stored raw, with nothing to decode. Its bytes still count
            // in the rate below.
            if (compressed[i].size() == raw[i].size())
                return;
            const auto result = lzfse::decode(
                std::as_bytes(std::span(compressed[i].constData(), std::size_t(compressed[i].size()))),
                std::size_t(raw[i].size()));
            // The comparison runs inside the timed loop, and a mismatch ends the process.
            if (result.bytes != raw[i])
                qFatal("LZFSE round trip failed");
        });
    }
    state.SetBytesProcessed(state.iterations() * corpus().size());
}

void BM_DecompressZlib(benchmark::State& state) {
    const QList<QByteArray> compressed = QtConcurrent::blockingMapped(chunks(), zlibChunk);
    const QList<QByteArray> raw = chunks();
    for (auto _ : state) {
        QList<int> indexes(compressed.size());
        std::iota(indexes.begin(), indexes.end(), 0);
        QtConcurrent::blockingMap(indexes, [&](int i) {
            if (compressed[i].size() == raw[i].size())
                return;
            QByteArray out(raw[i].size(), '\0');
            // The raw length is known beforehand, so the buffer is exactly the room uncompress
            // needs.
            uLongf size = uLongf(out.size());
            uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(compressed[i].constData()),
                       uLong(compressed[i].size()));
        });
    }
    state.SetBytesProcessed(state.iterations() * corpus().size());
}

// Wall time, because the work runs on pool threads and the main thread's CPU time would miss it.
BENCHMARK(BM_CompressLZFSE)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CompressZlib9)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DecompressLZFSE)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecompressZlib)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
