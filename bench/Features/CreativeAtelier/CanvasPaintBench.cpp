// One step of a canvas drag as the person sees it: the step (see CanvasDragBench) and then the
// canvas widget's whole paint of a 1600 × 1000 viewport, as every drag step repaints it: the
// stage with its dots, the window's shadow, title bar and bitmap, the grid lines when the grid is
// shown, the Finder items and the selection. A 1280 × 800 window with ten layers at zoom 1, or at
// the zoom in VANTLE_BENCH_ZOOM. Run on one core: taskset -c N build/bin/canvas_paint_bench.

#include "Features/CreativeAtelier/Canvas/CanvasController.h"
#include "Features/CreativeAtelier/Canvas/CanvasView.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/UserDefaults.h"

#include <QImage>
#include <QTemporaryDir>
#include <QUndoStack>
#include <benchmark/benchmark.h>

namespace {

using namespace vantle;

DMGProject design() {
    DMGProject project;
    project.window.width = 1280;
    project.window.height = 800;
    project.appItem.center = {340, 400};
    project.applicationsItem.center = {940, 400};
    project.layers.clear();
    for (int i = 0; i < 10; ++i) {
        const CanvasRect frame{60.0 + 110 * i, 60.0 + 20 * i, 100, 60};
        project.layers.append(DesignLayer::shape(i % 2 ? ShapeKind::ellipse : ShapeKind::rectangle, frame));
    }
    return project;
}

void PaintedDragStep(benchmark::State& state) {
    const bool grid = state.range(0) != 0;
    QTemporaryDir folder;
    DMGProject project = design();
    QUndoStack stack;
    ProjectEditor editor({[&]() -> const DMGProject& { return project; },
                          [&](const DMGProject& written) { project = written; }});
    editor.setUndoStack(&stack);
    WorkspaceState workspace(SidebarItem::atelier);
    if (const double zoom = qEnvironmentVariable("VANTLE_BENCH_ZOOM").toDouble(); zoom > 0)
        workspace.setZoom(zoom);
    platform::UserDefaults defaults(folder.filePath(QStringLiteral("Vantle.conf")));
    defaults.setValue(QStringLiteral("canvasShowGrid"), grid);
    CanvasView view(editor, workspace, defaults);
    view.resize(1600, 1000);
    view.show();
    QImage screen(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);

    // The press on the fifth layer, in the drawn window's points below its title bar, then whole
    // points of travel back and forth.
    CanvasController& canvas = view.controller();
    const QPointF press(500, 170 + 32);
    canvas.dragChanged(press, press, {});
    int step = 0;
    for (auto _ : state) {
        const double travel = 20 + (step++ % 40) * 1.0;
        canvas.dragChanged(press + QPointF(travel, travel / 2), press, {});
        view.viewport()->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    canvas.dragEnded();
    state.SetLabel(grid ? "grid shown" : "grid hidden");
}
BENCHMARK(PaintedDragStep)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(1);

} // namespace
