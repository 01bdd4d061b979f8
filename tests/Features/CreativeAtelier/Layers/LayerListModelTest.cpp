/*
 * Covers the layer list from three sides: the model that turns a project into rows, the helpers
 * that word a row's details, and the function that reorders layers. The model's rows are fixed
 * entries, then the decorations or a hint in their place, then the background. Layers are stored
 * bottom first but shown top first, so many expectations here read in reverse of the stored order.
 * Changes go through the editor, which is how the model learns of them and how undo steps are
 * counted.
 */
#include "Features/CreativeAtelier/Layers/LayerListModel.h"

#include "CanvasFixture.h"
#include "Features/CreativeAtelier/Layers/LayerListDetails.h"
#include "Features/CreativeAtelier/Layers/LayerReorder.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vantle {
namespace {

using test::CanvasFixture;
using Model = LayerListModel;

// Reads the default display role, which is the text a view would draw for the row.
QStringList titles(const Model& model) {
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row).data().toString();
    return shown;
}

TEST(LayerListModel, RowsOfAProjectWithoutDecorations) {
    CanvasFixture f;
    f.project.appItem.label = QStringLiteral("Installer.App");
    f.project.applicationsItem.label = QStringLiteral("Applications.app");
    // A fractional width, to show that the detail cuts it to 640 and does not round it to 641.
    f.project.window.width = 640.6;
    Model model(f.editor);
    EXPECT_EQ(titles(model),
              (QStringList{"Finder Items", "Window", "App", "Link", "Decorations",
                           "Use the tools below the canvas to add text, arrows and shapes.", "Background"}));
    // The app row drops the ".App" ending from its label, while the link row below shows its label
    // unchanged, ending included.
    const auto detail = [&](int row) { return model.index(row).data(Model::detailRole).toString(); };
    EXPECT_EQ(detail(1), QStringLiteral("640×400"));
    EXPECT_EQ(detail(2), QStringLiteral("Installer"));
    EXPECT_EQ(detail(3), QStringLiteral("Applications.app"));
    EXPECT_EQ(detail(6), QStringLiteral("Solid"));
    const auto marker = [&](int row) { return model.index(row).data(Model::lockMarkerRole).toBool(); };
    EXPECT_FALSE(marker(1));
    EXPECT_TRUE(marker(2));
    EXPECT_TRUE(marker(3));
    EXPECT_FALSE(marker(6));
    EXPECT_EQ(model.selectionAt(1), CanvasSelection::window());
    EXPECT_EQ(model.selectionAt(2), CanvasSelection::appIcon());
    EXPECT_EQ(model.selectionAt(3), CanvasSelection::applications());
    EXPECT_EQ(model.selectionAt(6), CanvasSelection::background());
    // The two headings and the hint stand for nothing on the canvas, so they give no selection.
    for (int row : {0, 4, 5})
        EXPECT_FALSE(model.selectionAt(row)) << row;
}

TEST(LayerListModel, DecorationsAreListedTopMostFirstAndFollowTheProject) {
    CanvasFixture f;
    const QUuid a = f.addLayer({0, 0, 10, 10});
    const QUuid b = f.addLayer({0, 0, 10, 10});
    f.project.layers[1].name.clear();
    Model model(f.editor);
    // Five fixed rows come first, so b, added last and therefore on top, is row 5, a is row 6 and
    // the background row 7.
    EXPECT_EQ(model.selectionAt(5), CanvasSelection::layer(b));
    EXPECT_EQ(model.selectionAt(6), CanvasSelection::layer(a));
    // An empty name shows the kind's title, marked to be drawn dimmed.
    EXPECT_EQ(model.index(5).data().toString(), QStringLiteral("Rectangle"));
    EXPECT_TRUE(model.index(5).data(Model::unnamedRole).toBool());
    EXPECT_EQ(model.rowOf(CanvasSelection::background()), 7);
    // An id the project does not know and an absent selection both give -1, so callers need no
    // check of their own.
    EXPECT_EQ(model.rowOf(CanvasSelection::layer(QUuid::createUuid())), -1);
    EXPECT_EQ(model.rowOf(std::nullopt), -1);

    // removeLast() takes away b, the top layer, and a moves up from row 6 to row 5.
    f.editor.change(QStringLiteral("Delete"), [&](DMGProject& p) { p.layers.removeLast(); });
    EXPECT_EQ(model.rowOf(CanvasSelection::layer(b)), -1);
    EXPECT_EQ(model.selectionAt(5), CanvasSelection::layer(a));
}

struct DetailCase {
    double width, height;
    const char* shown;
};

TEST(LayerListDetails, WindowDetailDropsFractionsAndGuardsUnrepresentableSides) {
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut towards zero, so -3.7 shows as -3. NaN, infinity and 1e30 have no 64-bit
    // integer value and show a dash, each side judged on its own. 9.2e18 still fits just below the
    // limit of about 9.22e18.
    const std::vector<DetailCase> cases{{640, 400, "640×400"}, {640.6, 400.9, "640×400"},
                                        {-3.7, 0, "-3×0"},     {NAN, 400, "—×400"},
                                        {inf, 1e30, "—×—"},    {9.2e18, 1, "9200000000000000000×1"}};
    for (const DetailCase& c : cases) {
        WindowSettings window;
        window.width = c.width;
        window.height = c.height;
        EXPECT_EQ(LayerListDetails::windowDetail(window), QString::fromUtf8(c.shown)) << c.shown;
    }
}

TEST(LayerListDetails, AppDetailAndBackgroundDetail) {
    // The ending is matched without regard to case, and a label that is nothing but the ending
    // leaves an empty text.
    EXPECT_EQ(LayerListDetails::appDetail("Installer.APP"), "Installer");
    EXPECT_EQ(LayerListDetails::appDetail("Installer"), "Installer");
    EXPECT_EQ(LayerListDetails::appDetail(".app"), "");
    BackgroundSettings background;
    background.fill = BackgroundFill::linear({}, {}, 0);
    // An image, even one with nothing set, takes precedence over the fill. Once it is reset, the
    // kind of fill is named instead.
    background.image = BackgroundImage{};
    EXPECT_EQ(LayerListDetails::backgroundDetail(background), "Image");
    background.image.reset();
    EXPECT_EQ(LayerListDetails::backgroundDetail(background), "Linear");
}

TEST(LayerListDetails, KindSymbolsAndAccessibilityValue) {
    EXPECT_EQ(LayerListDetails::kindSymbol(DesignLayer::shape(ShapeKind::ellipse, {}).content), "circle");
    EXPECT_EQ(LayerListDetails::kindSymbol(DesignLayer::shape(ShapeKind::line, {}).content), "line.diagonal");
    EXPECT_EQ(LayerListDetails::kindSymbol(LayerContent::image({})), "photo");
    DesignLayer layer;
    // A visible, unlocked layer has nothing to announce. When both flags are set, "hidden" comes
    // first.
    EXPECT_EQ(LayerListDetails::accessibilityValue(layer), "");
    layer.isHidden = true;
    EXPECT_EQ(LayerListDetails::accessibilityValue(layer), "hidden");
    layer.isLocked = true;
    EXPECT_EQ(LayerListDetails::accessibilityValue(layer), "hidden, locked");
}

// Joins the names in stored order, bottom layer first, so a whole ordering can be compared as one
// short string.
QString names(const QList<DesignLayer>& layers) {
    QString joined;
    for (const DesignLayer& layer : layers)
        joined += layer.name;
    return joined;
}

struct MoveCase {
    int source;      // displayed offset: C is 0, B 1, A 2
    int destination; // displayed insertion position before the move
    const char* drawing;
};

// A, B, C in drawing order show as C, B, A; every one moved to every position.
TEST(LayerReorder, MovesEachLayerToEachPosition) {
    QList<DesignLayer> layers;
    for (const char* name : {"A", "B", "C"}) {
        DesignLayer layer;
        layer.name = QString::fromLatin1(name);
        layers << layer;
    }
    // Take {2, 0}: the list shows C, B, A, and moving offset 2 to the front shows A, C, B, which
    // is B, C, A in drawing order. Destinations count the gaps before the move, so a layer's own
    // offset and the next one both leave it in place, as {1, 1} and {1, 2} do.
    const std::vector<MoveCase> cases{
        {2, 0, "BCA"}, {2, 1, "BAC"}, {2, 2, "ABC"}, {2, 3, "ABC"}, {1, 0, "ACB"}, {1, 1, "ABC"},
        {1, 2, "ABC"}, {1, 3, "BAC"}, {0, 0, "ABC"}, {0, 1, "ABC"}, {0, 2, "ACB"}, {0, 3, "CAB"},
    };
    for (const MoveCase& c : cases)
        EXPECT_EQ(names(LayerReorder::moved(layers, {c.source}, c.destination)),
                  QString::fromLatin1(c.drawing))
            << c.source << " to " << c.destination;
    // Several rows keep their relative order.
    EXPECT_EQ(names(LayerReorder::moved(layers, {0, 2}, 2)), "ACB");
}

// The caller owns the returned data and has to delete it.
QMimeData* dragOf(const Model& model, std::initializer_list<int> rows) {
    QModelIndexList indexes;
    for (int row : rows)
        indexes << model.index(row);
    return model.mimeData(indexes);
}

TEST(LayerListModel, ADropIsOneReorderStepAndLeavesTheSelection) {
    CanvasFixture f;
    const QUuid a = f.addLayer({0, 0, 10, 10});
    f.addLayer({0, 0, 10, 10});
    f.addLayer({0, 0, 10, 10});
    f.workspace.setCanvasSelection(CanvasSelection::layer(a));
    Model model(f.editor);
    std::unique_ptr<QMimeData> data(dragOf(model, {7})); // A, the bottom-most row
    // Row 1 lies among the fixed rows, where a layer cannot go.
    EXPECT_FALSE(model.canDropMimeData(data.get(), Qt::MoveAction, 1, 0, {}));
    // Dropping at the first layer row puts A on top, which makes it the last layer in the project.
    EXPECT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, model.firstLayerRow(), 0, {}));
    EXPECT_EQ(f.project.layers.last().id, a);
    EXPECT_EQ(f.steps(), QStringList{"Reorder Layers"});
    // Five fixed rows, three layers and the background make 9. A view may remove the source rows
    // after a move, but here the drop has already reordered the project, so a removal would lose a
    // layer.
    EXPECT_EQ(model.rowCount(), 9) << "no row removed on Qt's behalf";
    EXPECT_EQ(model.selectionAt(5), CanvasSelection::layer(a));
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(a));
    // Dropped where it was: no step.
    EXPECT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, model.firstLayerRow() + 1, 0, {}));
    // The gap just below A's new row is where A already is. The data was made when A was row 7 and
    // still means A now that it is row 5, so it follows the layer and not the row.
    EXPECT_EQ(f.steps().size(), 1);
    f.editor.undo();
    EXPECT_EQ(f.project.layers.first().id, a);
    EXPECT_EQ(model.selectionAt(7), CanvasSelection::layer(a));
}

} // namespace
} // namespace vantle
