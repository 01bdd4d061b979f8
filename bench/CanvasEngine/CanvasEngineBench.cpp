// The canvas redraws the background picture on every change during a drag, at the screen's
// scale: each built-in design at 2 pixels per point should take well under a frame.

#include "CanvasEngine/BackgroundRenderer.h"
#include "CanvasEngine/PreviewRenderer.h"
#include "Models/DesignTemplate.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The design is applied over a default-constructed project, so whatever it leaves unset keeps its
// default value.
vantle::DMGProject projectOf(const vantle::DesignTemplate& design) {
    vantle::DMGProject project;
    design.apply(project);
    return project;
}

// The argument is an index into the built-in designs. The project is made before the loop, so only
// rendering is timed.
void RenderBackgroundAt2x(benchmark::State& state) {
    const vantle::DesignTemplate& design = vantle::DesignTemplate::builtIn().at(int(state.range(0)));
    const vantle::DMGProject project = projectOf(design);
    vantle::BackgroundRenderer::Options options;
    options.scale = 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(vantle::BackgroundRenderer::render(project, options));
    // The factor 2 repeats options.scale and must change with it: a 640 × 400 window is labelled
    // 1280x800.
    state.SetLabel(design.id.toStdString() + " " + std::to_string(int(project.window.width * 2)) + "x" +
                   std::to_string(int(project.window.height * 2)));
}
// Both ends count, so this registers six runs, for indexes 0 to 5. A design added after them is
// not timed until the range grows.
BENCHMARK(RenderBackgroundAt2x)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void RenderPreviewAt2x(benchmark::State& state) {
    const vantle::DMGProject project = projectOf(vantle::DesignTemplate::defaultStyle());
    for (auto _ : state)
        benchmark::DoNotOptimize(vantle::PreviewRenderer::render(project, 2, false));
}
BENCHMARK(RenderPreviewAt2x)->Unit(benchmark::kMillisecond);

void WriteFinderBackground(benchmark::State& state) {
    const vantle::DMGProject project = projectOf(vantle::DesignTemplate::defaultStyle());
    // Removed with its contents on return; until then every iteration is given the same path.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("background.tiff"));
    for (auto _ : state)
        vantle::BackgroundRenderer::writeFinderBackground(project, path);
}
BENCHMARK(WriteFinderBackground)->Unit(benchmark::kMillisecond);

} // namespace
