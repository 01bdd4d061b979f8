/*
 * Keeps a project in memory and lets a ProjectEditor read and write it through two lambdas, so an
 * edit made through the editor shows in `project` and its step on `undoStack`. The add functions
 * bypass the editor and write to the project directly, which leaves the undo history empty when a
 * test begins its own edits. Tests then look at the outcome through layer() and steps().
 */
#pragma once

#include "DMGEngine/QtPrinters.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerEdits.h"
#include "Features/Editing/CoalescingTimer.h"
#include "Features/Editing/ManualTimer.h"
#include "Features/Editing/ProjectEditor.h"
#include "Platform/UserDefaults.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>
#include <functional>
#include <memory>

namespace vantle::test {

// A window's editor over one project of 640 × 400 with the app at (173, 192) and the Applications
// link at (467, 192), its undo stack, a hand-fired typing pause and settings of its own.
struct LayerInspectorFixture {
    QTemporaryDir folder;
    DMGProject project;
    // The editor takes ownership of the timer through the unique_ptr below; this pointer stays so
    // that a test can fire it. It has to be declared before `editor`, whose initializer uses it.
    ManualTimer* timer = new ManualTimer;
    QUndoStack undoStack;
    // Each write assigns the whole project, so a pointer got from layer() should be fetched again
    // after an edit.
    ProjectEditor editor{ProjectBinding{[this]() -> const DMGProject& { return project; },
                                        [this](const DMGProject& written) { project = written; }},
                         std::unique_ptr<CoalescingTimer>(timer)};
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("Vantle.conf"))};

    LayerInspectorFixture() {
        // Starting without layers makes the first one added "Layer 1", a name that tests compare
        // with.
        project.layers.clear();
        project.window.width = 640;
        project.window.height = 400;
        project.appItem.center = {173, 192};
        project.applicationsItem.center = {467, 192};
        editor.setUndoStack(&undoStack);
    }

    // Adds a layer straight to the project (no undo step) and returns its id.
    QUuid add(const LayerContent& content, const CanvasRect& frame = {100, 80, 120, 40}) {
        DesignLayer layer;
        layer.name = QStringLiteral("Layer %1").arg(project.layers.size() + 1);
        layer.content = content;
        layer.frame = frame;
        project.layers.append(layer);
        return layer.id;
    }
    QUuid addText(const QString& text = QStringLiteral("Drag to install")) {
        TextStyle style;
        style.text = text;
        return add(LayerContent::text(style));
    }
    // Fill and stroke are both set, so a test can switch either of them off and on again.
    QUuid addShape(ShapeKind kind = ShapeKind::rectangle) {
        ShapeStyle style;
        style.kind = kind;
        style.fill = RGBAColor{0.2, 0.4, 0.6, 1};
        style.stroke = RGBAColor{0, 0, 0, 1};
        style.strokeWidth = 2;
        style.cornerRadius = 8;
        return add(LayerContent::shape(style));
    }
    QUuid addArrow() {
        ArrowStyle style;
        style.thickness = 2;
        return add(LayerContent::arrow(style));
    }
    // The default bytes are no real picture. The key is fixed, so a second call replaces the first
    // asset.
    QUuid addImage(const QByteArray& bytes = QByteArrayLiteral("old picture")) {
        const QString key = QStringLiteral("OLD-PICTURE");
        project.assets.insert(key, bytes);
        return add(LayerContent::image(ImageLayerStyle{key, ImageContentMode::fit}));
    }

    // Returns null once the layer has been deleted.
    const DesignLayer* layer(const QUuid& id) const {
        for (const DesignLayer& layer : project.layers) {
            if (layer.id == id)
                return &layer;
        }
        return nullptr;
    }

    // The undo steps' names, oldest first.
    QStringList steps() const {
        QStringList names;
        for (int i = 0; i < undoStack.count(); ++i)
            names << undoStack.text(i);
        return names;
    }
};

} // namespace vantle::test
