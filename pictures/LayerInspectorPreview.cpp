// Renders the layer inspector of each kind of layer at the inspector column's narrowest, 260
// points, light and dark, with long names, into PNG files for a person to look at:
// <output>/light-<scene>.png, <output>/dark-<scene>.png.
//   vantle_layerinspector_preview [output folder]   (default shots/layerinspector, in the current folder)

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerInspector.h"
#include "Features/Editing/ProjectEditor.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>
#include <QVBoxLayout>
#include <functional>

using namespace vantle;

namespace {

// Used for the fixed width, for the height asked of the layout and for the resize. The three have
// to agree, or wrapped texts are measured for another width than they are drawn at.
constexpr int kColumnWidth = 260;

// The inspector column as the pane lays it out: the surface colour, 12 points of padding.
class Column : public QWidget {
public:
    // The layout belongs to the widget, and an inspector added to it becomes its child. Of the 260
    // points, 260 - 2 * 12 = 236 are left for the inspector.
    Column() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
    }

protected:
    // The colour is read at each paint, so it follows the appearance that is set at that moment.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), DS::Palette::surface()); }
};

// Runs the event loop for the whole time, even when nothing is pending, as it waits for no
// particular condition. The short sleep keeps the loop from using a full core.
void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// A plain picture, encoded in memory. The fill is needed because a new QImage has undefined
// pixels.
QByteArray picturePNG() {
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(QColor(80, 140, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The name becomes part of the file name and has to be unique among the scenes, or a later picture
// would overwrite an earlier one. The function gets the project so that it can add assets its
// layer refers to; it runs once per appearance, each time with a fresh project.
struct Scene {
    const char* name;
    std::function<DesignLayer(DMGProject&)> layer;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString output =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots/layerinspector");
    QDir().mkpath(output);
    // The inspector's settings are given a file in a temporary folder, apart from the user's own,
    // and the folder is deleted at the end.
    QTemporaryDir settings;
    platform::UserDefaults defaults(settings.filePath(QStringLiteral("Vantle.conf")));

    // Takes the layer by value and returns the renamed copy, so a scene can end with this call.
    const auto named = [](DesignLayer layer, const char* name) {
        layer.name = QString::fromUtf8(name);
        return layer;
    };
    const std::vector<Scene> scenes{
        {"text",
         [&](DMGProject&) {
             DesignLayer layer;
             TextStyle style;
             style.text =
                 QStringLiteral("Drag {appName} onto the Applications folder to install it on this Mac, "
                                "then eject the disk image");
             style.size = 18;
             style.letterSpacing = 1.5;
             layer.content = LayerContent::text(style);
             layer.frame = {96.5, 310, 448, 64};
             // In double arithmetic 0.29 * 100 comes out just below 29, so a percentage that is
             // cut instead of rounded would read 28. The rotation below likewise has a fraction,
             // and a negative sign.
             layer.opacity = 0.29;
             layer.rotation = -12.7;
             return named(layer, "A headline with a name much longer than the field can show");
         }},
        {"rectangle",
         [&](DMGProject&) {
             DesignLayer layer = DesignLayer::shape(ShapeKind::rectangle, {12, 20, 616, 360});
             // asShape is dereferenced without a check here. That holds because DesignLayer::shape
             // made the content a shape.
             layer.content.asShape()->fill = RGBAColor{1, 1, 1, 0.6};
             layer.content.asShape()->stroke = RGBAColor::fromBytes(134, 134, 139);
             layer.content.asShape()->strokeWidth = 4.5;
             layer.content.asShape()->cornerRadius = 18;
             layer.isLocked = true;
             return named(layer, "Rounded backdrop behind both icons and the arrow between them");
         }},
        {"line-without-stroke",
         [&](DMGProject&) {
             DesignLayer layer = DesignLayer::shape(ShapeKind::line, {100, 200, 440, 2});
             // Takes the stroke away altogether, which is a different state from a stroke of width
             // zero.
             layer.content.asShape()->stroke.reset();
             layer.isHidden = true;
             return named(layer, "Divider");
         }},
        {"arrow",
         [&](DMGProject&) {
             DesignLayer layer;
             ArrowStyle style;
             style.thickness = 3;
             style.head = ArrowHeadStyle::chevron;
             style.headSize = 14.5;
             style.bend = -0.35;
             style.dashed = true;
             layer.content = LayerContent::arrow(style);
             layer.frame = {230, 170, 180, 44};
             return named(layer, "Arrow from the app to the Applications link, curving upward");
         }},
        {"image",
         [&](DMGProject& project) {
             // Stored under the same ID that the layer's style names below. The scene adds it to
             // the project before the editor and the inspector are made.
             project.assets.insert(QStringLiteral("PICTURE"), picturePNG());
             DesignLayer layer;
             layer.content =
                 LayerContent::image(ImageLayerStyle{QStringLiteral("PICTURE"), ImageContentMode::fill});
             // A negative origin, a fraction and a four-digit width, to show how the number fields
             // cope with such values.
             layer.frame = {-40, 12.25, 3999, 1000};
             return named(layer, "Company logo (high resolution, transparent background).png");
         }},
    };

    for (const bool dark : {false, true}) {
        // Set before the column and the inspector are built, so they are made in the right
        // appearance. Two appearances with five scenes give ten files.
        Appearance::instance().setMode(dark ? Appearance::Mode::dark : Appearance::Mode::light);
        for (const Scene& scene : scenes) {
            DMGProject project;
            // Leaves the scene's layer as the only one, whatever layers a new project starts with.
            project.layers.clear();
            const DesignLayer layer = scene.layer(project);
            // The list holds a copy with the same ID. It has to be there before the inspector is
            // made, which is given the ID and not the layer.
            project.layers.append(layer);
            // The project, the undo stack and the editor are declared before the column, so at the
            // end of each round the column and its inspector go first, while the things they use
            // still exist.
            QUndoStack undo;
            ProjectEditor editor(
                ProjectBinding{[&project]() -> const DMGProject& { return project; },
                               [&project](const DMGProject& written) { project = written; }});
            editor.setUndoStack(&undo);
            Column column;
            auto* inspector = new LayerInspector(editor, layer.id, defaults);
            column.layout()->addWidget(inspector);
            column.setFixedWidth(kColumnWidth);
            // Wrapped hints need the height for this width, not for the width they would like.
            const auto fit = [&column] {
                // A layout without wrapped texts has no height for a width, and heightForWidth
                // would then give -1; its size hint is used instead.
                const int height = column.hasHeightForWidth() ? column.heightForWidth(kColumnWidth)
                                                              : column.sizeHint().height();
                column.resize(kColumnWidth, height);
            };
            fit();
            column.show();
            settle(300);
            // Measured a second time, since the needed height can change once the column is shown
            // and its events have run. The shorter wait after it lets the new size take effect
            // before the grab.
            fit();
            settle(100);
            const QString file = QStringLiteral("%1/%2-%3.png")
                                     .arg(output, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                          QString::fromLatin1(scene.name));
            // A failed write is reported and the remaining scenes are still drawn; the exit code
            // stays 0.
            if (!column.grab().save(file))
                qWarning("could not write %s", qPrintable(file));
        }
    }
    return 0;
}
