/*
 * Tests the layer commands against a fixture that holds a project, its editor with an undo stack,
 * and the workspace. The commands take their target from the workspace's selection and change the
 * project through the editor. Each test therefore sets the selection, runs a command, and then
 * checks the layers, the new selection and the names of the undo steps. Layers added by the
 * fixture leave no undo step, so the recorded steps come from the commands alone.
 */
#include "Features/Editing/LayerOps.h"

#include "Features/Editing/EditingFixture.h"
#include "Platform/Images/PNGWriter.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::EditingFixture;

// The density is stored in the encoded file, which lets equal pixel counts stand for different
// sizes in points.
QByteArray png(int width, int height, double dpi) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return platform::images::PNGWriter::encode(image, dpi).bytes;
}

struct ImageCase {
    const char* name;
    QByteArray bytes;
    double windowWidth, windowHeight;
    CanvasRect frame;
};

// A picture is scaled down to fit half the window and is never enlarged. 1200 × 800 pixels at 144
// dpi are 600 × 400 points; half of a 640 × 400 window is 320 × 200, so the scale is 0.5 and the
// frame 300 × 200, centred at (640 - 300) / 2 = 170 and (400 - 200) / 2 = 100. Bytes without a
// readable size count as 160 × 120, which a 320 × 200 window reduces to 400/3 × 100.
TEST(LayerOps, AddImageSizesByPointsAndCentres) {
    const std::vector<ImageCase> cases{
        {"1000 × 500 points", png(1000, 500, 72), 640, 400, {160, 120, 320, 160}},
        {"unreadable size", QByteArray("not a picture"), 640, 400, {240, 140, 160, 120}},
        {"unreadable in a small window", QByteArray("x"), 320, 200, {280.0 / 3, 50, 400.0 / 3, 100}},
        {"1200 × 800 pixels at 144 dpi", png(1200, 800, 144), 640, 400, {170, 100, 300, 200}},
        {"a small picture keeps its size", png(50, 40, 72), 640, 400, {295, 180, 50, 40}},
    };
    for (const ImageCase& c : cases) {
        EditingFixture f;
        f.project.window.width = c.windowWidth;
        f.project.window.height = c.windowHeight;
        // Starts from a drawing tool so that the switch back to the select tool can be seen.
        f.workspace.setTool(CanvasTool::rectangle);
        LayerOps::addImage(c.bytes, QStringLiteral("Logo"), f.editor, f.workspace);
        ASSERT_EQ(f.project.layers.size(), 1) << c.name;
        const DesignLayer& layer = f.layer(0);
        EXPECT_NEAR(layer.frame.x, c.frame.x, 1e-9) << c.name;
        EXPECT_NEAR(layer.frame.y, c.frame.y, 1e-9) << c.name;
        EXPECT_NEAR(layer.frame.width, c.frame.width, 1e-9) << c.name;
        EXPECT_NEAR(layer.frame.height, c.frame.height, 1e-9) << c.name;
        EXPECT_EQ(layer.name, QStringLiteral("Logo"));
        // A copy, because undo below removes the layer that holds the id.
        const QString key = layer.content.asImage()->assetID;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                        .match(key)
                        .hasMatch())
            << key.toStdString();
        // The bytes are stored unchanged, even when they are not a picture.
        EXPECT_EQ(f.project.assets.value(key), c.bytes);
        EXPECT_EQ(layer.content.asImage()->contentMode, ImageContentMode::fit);
        EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(layer.id));
        EXPECT_EQ(f.workspace.tool(), CanvasTool::select);
        EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Add Image")});
        f.editor.undo();
        EXPECT_TRUE(f.project.layers.isEmpty());
        EXPECT_FALSE(f.project.assets.contains(key)) << "undo takes the bytes back too";
    }
}

TEST(LayerOps, DuplicateInsertsACopyAboveItsSource) {
    EditingFixture f;
    const QUuid bottom = f.addLayer({10, 20, 30, 40}, 15, true, true);
    // A second layer on top shows that the copy goes directly above its source, at index 1, and
    // not to the end of the list.
    f.addLayer({0, 0, 5, 5});
    f.project.layers[0].name = QStringLiteral("Logo");
    f.workspace.setCanvasSelection(CanvasSelection::layer(bottom));
    LayerOps::duplicate(f.editor, f.workspace);
    ASSERT_EQ(f.project.layers.size(), 3);
    const DesignLayer& copy = f.layer(1);
    EXPECT_NE(copy.id, bottom);
    EXPECT_EQ(copy.name, QStringLiteral("Logo Copy"));
    // Moved by 12 points each way: 10 becomes 22 and 20 becomes 32, while the size stays.
    EXPECT_EQ(copy.frame, (CanvasRect{22, 32, 30, 40}));
    EXPECT_EQ(copy.rotation, 15);
    EXPECT_TRUE(copy.isLocked && copy.isHidden);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(copy.id));
    // The copy is now selected, so this duplicates the copy and the name gains a second suffix.
    LayerOps::duplicate(f.editor, f.workspace);
    EXPECT_EQ(f.layer(2).name, QStringLiteral("Logo Copy Copy"));
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Duplicate Layer"), QStringLiteral("Duplicate Layer")}));
}

TEST(LayerOps, DeleteRefusesALockedLayer) {
    EditingFixture f;
    const QUuid locked = f.addLayer({0, 0, 5, 5}, 0, true);
    const QUuid free = f.addLayer({0, 0, 5, 5});
    f.workspace.setCanvasSelection(CanvasSelection::layer(locked));
    LayerOps::delete_(f.editor, f.workspace);
    // A refused delete leaves the layer, the selection and the undo stack alone; the single step
    // checked at the end belongs to the second call.
    EXPECT_EQ(f.project.layers.size(), 2);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(locked));
    f.workspace.setCanvasSelection(CanvasSelection::layer(free));
    LayerOps::delete_(f.editor, f.workspace);
    EXPECT_EQ(f.project.layers.size(), 1);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::background());
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Delete Layer")});
}

// The selected layer trades places with the one the given number of steps away. Moving index 0 by
// 2 gives 2, 1, 0; shifting the layers between would give 1, 2, 0. A target outside the list, or
// zero steps, changes nothing and records no step.
TEST(LayerOps, MoveExchangesWithinTheList) {
    struct Case {
        int selected;
        int steps;
        QList<int> order; // the original indices afterwards
        QStringList names;
    };
    for (const Case& c :
         {Case{0, 1, {1, 0, 2}, {QStringLiteral("Bring Forward")}},
          Case{2, -1, {0, 2, 1}, {QStringLiteral("Send Backward")}}, Case{2, 1, {0, 1, 2}, {}},
          Case{0, -1, {0, 1, 2}, {}}, Case{0, 2, {2, 1, 0}, {QStringLiteral("Bring Forward")}},
          Case{1, 0, {0, 1, 2}, {}}}) {
        EditingFixture f;
        // Braced lists are evaluated from left to right, so ids[0] is the bottom layer.
        const QList<QUuid> ids{f.addLayer({0, 0, 1, 1}), f.addLayer({0, 0, 2, 2}), f.addLayer({0, 0, 3, 3})};
        f.workspace.setCanvasSelection(CanvasSelection::layer(ids[c.selected]));
        LayerOps::move(f.editor, f.workspace, c.steps);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.layer(i).id, ids[c.order[i]]) << c.selected << " by " << c.steps;
        EXPECT_EQ(f.steps(), c.names);
        EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(ids[c.selected]));
    }
}

TEST(LayerOps, NothingHappensWithoutASelectedLayer) {
    // No selection, a selection that is not a layer, and a layer id that the project does not
    // contain.
    for (const std::optional<CanvasSelection>& selection :
         {std::optional<CanvasSelection>(), std::optional(CanvasSelection::window()),
          std::optional(CanvasSelection::layer(QUuid::createUuid()))}) {
        EditingFixture f;
        f.addLayer({0, 0, 5, 5});
        f.workspace.setCanvasSelection(selection);
        EXPECT_EQ(LayerOps::selectedIndex(f.editor, f.workspace), std::nullopt);
        LayerOps::duplicate(f.editor, f.workspace);
        LayerOps::delete_(f.editor, f.workspace);
        LayerOps::move(f.editor, f.workspace, 1);
        EXPECT_EQ(f.project.layers.size(), 1);
        // Even the unknown layer id stays selected: the commands do not tidy up a selection they
        // cannot use.
        EXPECT_EQ(f.workspace.canvasSelection(), selection);
        EXPECT_TRUE(f.steps().isEmpty());
    }
}

} // namespace
} // namespace vantle
