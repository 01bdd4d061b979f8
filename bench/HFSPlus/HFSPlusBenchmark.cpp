// Writing and extracting an HFS+ volume of a 500 MiB tree, beside a plain copy of the same tree
// (the physical limit of this machine). Run through bench/HFSPlus/run.sh.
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

constexpr uint64_t kVolumeSize = uint64_t(640) << 20;

// One large file, two hundred of 1 MiB and five thousand small ones: about 520 MiB.
struct Tree {
    QTemporaryDir folder;
    QString source = folder.filePath(QStringLiteral("source"));
    QString image = folder.filePath(QStringLiteral("volume.img"));
    int64_t bytes = 0;

    Tree() {
        QByteArray block(1 << 20, Qt::Uninitialized);
        QRandomGenerator generator(42);
        auto write = [&](const QString& path, int64_t size) {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            for (int64_t done = 0; done < size; done += block.size()) {
                generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
                file.write(block.constData(), qsizetype(std::min<int64_t>(block.size(), size - done)));
            }
            bytes += size;
        };
        write(source + QStringLiteral("/Large.app/Contents/MacOS/Large"), int64_t(300) << 20);
        for (int i = 0; i < 200; ++i)
            write(source + QStringLiteral("/Large.app/Contents/Resources/r%1.bin").arg(i), 1 << 20);
        for (int i = 0; i < 5000; ++i)
            write(source + QStringLiteral("/Large.app/Contents/Resources/small/%1/s%2").arg(i / 100).arg(i),
                  4096);
        VolumeWriter::write(source, image, 0, {QStringLiteral("Bench"), kVolumeSize, {}, false});
    }
};

Tree& tree() {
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
        state.PauseTiming();
        std::filesystem::remove_all(target);
        state.ResumeTiming();
    }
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
        QDir().mkpath(target);
        VolumeReader(t.image, 0).extract(target);
        state.PauseTiming();
        std::filesystem::remove_all(target.toStdString());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * t.bytes);
}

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
