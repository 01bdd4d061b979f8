// Projects are compared after every editing change, many times a second during a drag, while
// their assets may hold pictures of many megabytes: a difference in the design must be found
// without touching the pictures, and the pictures are compared only when all else is equal.

#include "Models/DMGProject.h"
#include "Models/DesignTemplate.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

vantle::DMGProject designWithPictures() {
    vantle::DMGProject project;
    vantle::DesignTemplate::professional().apply(project);
    for (int index = 0; index < 20; ++index)
        project.layers.append(
            vantle::DesignLayer::shape(vantle::ShapeKind::rectangle, {double(index), 0, 10, 10}));
    project.assets.insert(QStringLiteral("app-icon"), QByteArray(2 << 20, 'i'));
    project.assets.insert(QStringLiteral("background"), QByteArray(16 << 20, 'b'));
    return project;
}

void CompareProjectsDifferingInOneLayer(benchmark::State& state) {
    const vantle::DMGProject a = designWithPictures();
    vantle::DMGProject b = a;
    b.layers.last().frame.x += 1; // the drag moved the top layer
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(CompareProjectsDifferingInOneLayer);

void CompareEqualProjectsWithSharedPictures(benchmark::State& state) {
    const vantle::DMGProject a = designWithPictures();
    vantle::DMGProject b = a;
    b.assets.detach(); // the same pictures in separate maps, as after an undo step
    b.name = a.name;
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(CompareEqualProjectsWithSharedPictures);

void WriteAndReadProjectJSON(benchmark::State& state) {
    const vantle::DMGProject project = designWithPictures();
    for (auto _ : state) {
        const QByteArray json =
            vantle::JSONWriter::encodeDocument(project, vantle::JSONWriter::Format::pretty);
        benchmark::DoNotOptimize(vantle::JSONReader::decode<vantle::DMGProject>(json));
    }
}
BENCHMARK(WriteAndReadProjectJSON);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
