// One step of a canvas drag as the canvas widget runs it: the gesture step (hit test at the
// press, snapping, the live write through the editor) and then the window bitmap the widget
// paints, drawn again when the step changed what it shows. A 1280 × 800 window with ten layers,
// at zoom 1, 2 and 4 (bitmaps at 2, 4 and 4 pixels per point), with no picture, a PNG and a
// 2560 × 1600 JPEG as background; and the largest bitmap the canvas draws, warm and at a new
// size. Run on one core: taskset -c N build/bin/canvas_drag_bench. Qt draws scaled pictures on a
// pool of threads: the CPU column counts the whole process, theirs included, so it is what one
// quiet core takes; Time waits for the core, which other programs share on a busy machine.

#include "Features/CreativeAtelier/Canvas/CanvasController.h"
#include "Features/CreativeAtelier/Canvas/PictureCache.h"
#include "Features/CreativeAtelier/Canvas/RenderCache.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/UserDefaults.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QUndoStack>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace vantle;

enum Background { none, png, jpeg };
enum Drag { layer, finderItem, windowCorner };

// A photograph-like picture: gradients and shapes, so the encoders have real work.
QByteArray picture(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 160, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 40; ++i)
        painter.fillRect(QRect((i * 97) % width, (i * 53) % height, 180, 120),
                         QColor::fromHsv(i * 9 % 360, 120, 200));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(85);
    writer.write(image);
    return bytes;
}

DMGProject designOf(Background background) {
    DMGProject project;
    project.window.width = 1280;
    project.window.height = 800;
    project.appItem.center = {340, 400};
    project.applicationsItem.center = {940, 400};
    project.layers.clear();
    for (int i = 0; i < 10; ++i) {
        const CanvasRect frame{60.0 + 110 * i, 60.0 + 20 * i, 100, 60};
        DesignLayer layer;
        switch (i % 4) {
        case 0:
            layer = DesignLayer::shape(ShapeKind::rectangle, frame);
            break;
        case 1:
            layer = DesignLayer::shape(ShapeKind::ellipse, frame);
            break;
        case 2: {
            TextStyle text;
            text.text = QStringLiteral("Drag to Applications");
            text.size = 18;
            layer.content = LayerContent::text(text);
            layer.frame = frame;
            break;
        }
        default: {
            ArrowStyle arrow;
            arrow.thickness = 3;
            arrow.bend = 0.2;
            layer.content = LayerContent::arrow(arrow);
            layer.frame = frame;
            break;
        }
        }
        project.layers.append(layer);
    }
    if (background != none) {
        const QString id = QStringLiteral("BACKGROUND");
        project.assets.insert(id,
                              background == png ? picture(1280, 800, "png") : picture(2560, 1600, "jpeg"));
        BackgroundImage image;
        image.assetID = id;
        project.background.image = image;
    }
    return project;
}

// The goal of a step, printed beside its time (the window corner has none).
std::string aim(Drag drag, Background background, double zoom) {
    switch (drag) {
    case layer:
        return zoom > 1 ? " (aim: under 8 ms)" : background == jpeg ? " (aim: 4 ms)" : " (aim: 2 ms)";
    case finderItem:
        return " (aim: 1 ms)";
    case windowCorner:
        break;
    }
    return {};
}

void DragStep(benchmark::State& state) {
    const auto background = Background(state.range(0));
    const double zoom = double(state.range(1));
    const auto drag = Drag(state.range(2));

    QTemporaryDir folder;
    DMGProject project = designOf(background);
    QUndoStack stack;
    ProjectEditor editor({[&]() -> const DMGProject& { return project; },
                          [&](const DMGProject& written) { project = written; }});
    editor.setUndoStack(&stack);
    WorkspaceState workspace(SidebarItem::atelier);
    workspace.setZoom(zoom);
    platform::UserDefaults defaults(folder.filePath(QStringLiteral("Vantle.conf")));
    CanvasController canvas(editor, workspace, defaults);

    // The press: the middle of the fifth layer, the app icon, or the corner of the selected window.
    QPointF press;
    switch (drag) {
    case layer:
        press = {500, 170};
        break;
    case finderItem:
        press = {340, 400};
        break;
    case windowCorner:
        workspace.setCanvasSelection(CanvasSelection::window());
        press = {1279, 799};
        break;
    }
    const auto screen = [zoom](const QPointF& p) { return QPointF(p.x() * zoom, (p.y() + 32) * zoom); };
    canvas.dragChanged(screen(press), screen(press), {});
    benchmark::DoNotOptimize(canvas.backgroundImage());

    int step = 0;
    for (auto _ : state) {
        // Whole points of travel back and forth, so every step changes the design.
        const double travel = 20 + (step++ % 40) * 1.0;
        canvas.dragChanged(screen(press + QPointF(travel, travel / 2)), screen(press), {});
        benchmark::DoNotOptimize(canvas.backgroundImage());
    }
    canvas.dragEnded();
    static const char* const backgrounds[] = {"no picture", "PNG 1280x800", "JPEG 2560x1600"};
    static const char* const drags[] = {"layer", "Finder item", "window corner"};
    state.SetLabel(std::string(drags[drag]) + ", " + backgrounds[background] + ", zoom " +
                   std::to_string(int(zoom)) + aim(drag, background, zoom));
}
BENCHMARK(DragStep)
    ->ArgsProduct({{none, png, jpeg}, {1, 2, 4}, {layer, finderItem, windowCorner}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(0.5);

// The largest bitmap the canvas draws: a 1600 × 1000 window at 4 pixels per point (6400 × 4000),
// through the canvas's render cache and picture cache, the fill's colour stepped before every
// render so that it is drawn whole again, as after any edit but a layer's (a layer's change draws
// only the rows it covers: see DragStep).
struct LargestCanvas {
    explicit LargestCanvas(Background background) : project(designOf(background)) {
        project.window.width = 1600;
        project.window.height = 1000;
    }

    // The canvas at `scale`, drawn whole again after a step of the fill's colour.
    void render(double scale) {
        project.background.fill =
            BackgroundFill::solid(RGBAColor::fromBytes(245, 245, (step++ % 2) ? 246 : 247));
        benchmark::DoNotOptimize(cache.image(project, scale));
    }

    DMGProject project;
    RenderCache cache{std::make_shared<PictureCache>()};
    int step = 0;
};

constexpr double kLargestScale = 4, kOtherScale = 0.5;

void label(benchmark::State& state, const char* what) {
    static const char* const backgrounds[] = {"no picture", "PNG 1280x800", "JPEG 2560x1600"};
    state.SetLabel(std::string(what) + ", " + backgrounds[state.range(0)] + " (aim: under 60 ms)");
}

// A render at the size of the renders before it, as during a drag or an edit at one zoom: the
// bitmap's buffer, the decoded pictures and the background picture already scaled to this size
// are kept from them.
void Render6400x4000Warm(benchmark::State& state) {
    LargestCanvas canvas{Background(state.range(0))};
    canvas.render(kLargestScale);
    canvas.render(kLargestScale);
    for (auto _ : state)
        canvas.render(kLargestScale);
    label(state, "warm");
}
BENCHMARK(Render6400x4000Warm)
    ->DenseRange(none, jpeg)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The first render after a zoom step: the bitmap is allocated anew and the background picture is
// scaled while it is drawn (the render at the other zoom before it is not timed).
void Render6400x4000FirstAtNewSize(benchmark::State& state) {
    LargestCanvas canvas{Background(state.range(0))};
    for (auto _ : state) {
        state.PauseTiming();
        canvas.render(kOtherScale);
        state.ResumeTiming();
        canvas.render(kLargestScale);
    }
    label(state, "first render at a new size");
}
BENCHMARK(Render6400x4000FirstAtNewSize)
    ->DenseRange(none, jpeg)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(1);

// The second render at a new size, which scales the background picture into the copy the picture
// cache keeps for the renders after it (the renders before it are not timed).
void Render6400x4000SecondAtNewSize(benchmark::State& state) {
    LargestCanvas canvas{Background(state.range(0))};
    for (auto _ : state) {
        state.PauseTiming();
        canvas.render(kOtherScale);
        canvas.render(kLargestScale);
        state.ResumeTiming();
        canvas.render(kLargestScale);
    }
    label(state, "second render at a new size");
}
BENCHMARK(Render6400x4000SecondAtNewSize)
    ->DenseRange(none, jpeg)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(1);

} // namespace
