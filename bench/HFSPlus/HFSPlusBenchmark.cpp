// Writing and extracting an HFS+ volume of a 500 MiB tree, beside a plain copy of the same tree
// (the physical limit of this machine), and writing and reading the record an extraction keeps.
// Run through bench/HFSPlus/run.sh.
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/HFSPlus/VolumeWriter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

using namespace vantle::platform::hfsplus;

// Larger than the tree it has to hold: 300 MiB + 200 × 1 MiB + 5000 × 4 KiB is about 519.5 MiB,
// which leaves some 120 MiB for the volume's own structures.
constexpr uint64_t kVolumeSize = uint64_t(640) << 20;

// One large file, two hundred of 1 MiB and five thousand small ones: about 520 MiB.
struct Tree {
    // Must stay the first member: members are initialised in order of declaration, and `source`
    // and `image` take their paths from it. Its destructor removes everything below it.
    QTemporaryDir folder;
    QString source = folder.filePath(QStringLiteral("source"));
    QString image = folder.filePath(QStringLiteral("volume.img"));
    int64_t bytes = 0;

    Tree() {
        QByteArray block(1 << 20, Qt::Uninitialized);
        // A fixed seed gives the same file contents on every run, so timings can be compared
        // between runs.
        QRandomGenerator generator(42);
        auto write = [&](const QString& path, int64_t size) {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            // The whole block is refilled on each pass, so no file repeats another's bytes, and
            // the last write is cut to what remains: a 4096-byte file takes one pass and writes
            // the block's first 4096 bytes.
            for (int64_t done = 0; done < size; done += block.size()) {
                generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
                file.write(block.constData(), qsizetype(std::min<int64_t>(block.size(), size - done)));
            }
            bytes += size;
        };
        write(source + QStringLiteral("/Large.app/Contents/MacOS/Large"), int64_t(300) << 20);
        for (int i = 0; i < 200; ++i)
            write(source + QStringLiteral("/Large.app/Contents/Resources/r%1.bin").arg(i), 1 << 20);
        // A hundred files to a folder, fifty folders: file 4321 becomes small/43/s4321.
        for (int i = 0; i < 5000; ++i)
            write(source + QStringLiteral("/Large.app/Contents/Resources/small/%1/s%2").arg(i / 100).arg(i),
                  4096);
        // The image ExtractVolume reads is made here, so that benchmark can run alone, without
        // WriteVolume before it.
        VolumeWriter::write(source, image, 0, {QStringLiteral("Bench"), kVolumeSize, {}, false});
    }
};

Tree& tree() {
    // Built on the first call and shared by the three volume benchmarks. Each calls it before its
    // timing loop, so making the tree is not measured, and a run of the manifest benchmarks alone
    // never makes it.
    static Tree instance;
    return instance;
}

void PlainCopy(benchmark::State& state) {
    Tree& t = tree();
    const std::filesystem::path target = t.folder.filePath(QStringLiteral("copy")).toStdString();
    for (auto _ : state) {
        std::filesystem::copy(t.source.toStdString(), target,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::copy_symlinks);
        // The copy has no overwrite option and would fail on files already there, so the target is
        // removed after each pass, with the clock stopped.
        state.PauseTiming();
        std::filesystem::remove_all(target);
        state.ResumeTiming();
    }
    // The rate counts the source tree's bytes, here and in the two volume benchmarks, so the three
    // figures compare directly although the image itself has another size.
    state.SetBytesProcessed(state.iterations() * t.bytes);
}

void WriteVolume(benchmark::State& state) {
    Tree& t = tree();
    const QString image = t.folder.filePath(QStringLiteral("written.img"));
    for (auto _ : state) {
        VolumeWriter::write(t.source, image, 0, {QStringLiteral("Bench"), kVolumeSize, {}, false});
        state.PauseTiming();
        QFile::remove(image);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * t.bytes);
}

void ExtractVolume(benchmark::State& state) {
    Tree& t = tree();
    const QString target = t.folder.filePath(QStringLiteral("extracted"));
    for (auto _ : state) {
        // The removal below takes the folder itself too, so each pass makes it again before
        // extracting into it.
        QDir().mkpath(target);
        VolumeReader(t.image, 0).extract(target);
        state.PauseTiming();
        std::filesystem::remove_all(target.toStdString());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * t.bytes);
}

// The record an attach writes and a detach reads, for a volume of five thousand files: both sit
// between the tool starting and the work it was asked for.
ExtractedVolume manifestOfManyFiles() {
    ExtractedVolume manifest;
    manifest.volume.name = QStringLiteral("Bench");
    manifest.volume.size = kVolumeSize;
    manifest.volume.finderInfo = QByteArray(32, '\1');
    manifest.volume.allocationFile = vantle::platform::hfsplus::format::ForkData{};
    for (uint32_t i = 0; i < 5000; ++i) {
        ExtractedVolume::Item item;
        item.id = 100 + i;
        item.created = item.attributesModified = 3'800'000'000u + i;
        item.mode = 0100644;
        item.owner = item.group = 99;
        ExtractedVolume::PlacedFile placed;
        placed.dataFork.logicalSize = 4096 + i;
        placed.dataFork.totalBlocks = 2;
        // Two blocks for each file, laid end to end without overlap: file 0 holds 5000 and 5001,
        // file 1 starts at 5002.
        placed.dataFork.extents[0] = {5000 + 2 * i, 2};
        placed.identity = {2049, 7'000'000 + i, 4096 + i, 1'765'000'000'000'000'000 + i,
                           1'765'000'000'000'000'000 + i};
        item.placed = placed;
        manifest.items[ExtractedVolume::key(
            QStringLiteral("Large.app/Contents/Resources/small/%1/s%2").arg(i / 100).arg(i))] = item;
    }
    return manifest;
}

void ManifestSave(benchmark::State& state) {
    QTemporaryDir folder;
    const ExtractedVolume manifest = manifestOfManyFiles();
    for (auto _ : state)
        manifest.save(folder.path());
}

void ManifestLoad(benchmark::State& state) {
    QTemporaryDir folder;
    const ExtractedVolume manifest = manifestOfManyFiles();
    for (auto _ : state) {
        // Saved again each time: a record whose file is unchanged is not read a second time.
        state.PauseTiming();
        manifest.save(folder.path());
        state.ResumeTiming();
        benchmark::DoNotOptimize(ExtractedVolume::load(folder.path()));
    }
}

// Wall time is reported because CPU time would leave out waiting for the disk. The fixed iteration
// counts bound the work: three passes over the big tree for each volume benchmark, ten over the
// small record.
BENCHMARK(ManifestSave)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(ManifestLoad)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(WriteVolume)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ExtractVolume)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
