#pragma once

#include "Features/Editing/CanvasSelection.h"
#include "Models/DMGProject.h"
#include "Models/LayerContent.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace vantle {

// What the inspector pane shows for a canvas selection: the header's symbol and title, and which
// inspector edits it. Resolved again on every change of the selection or the project.
struct InspectorTarget {
    enum class Kind { window, background, appIcon, applications, layer };

    Kind kind = Kind::window;
    // The layer's id and content kind; only for a layer that exists.
    QUuid layerID;
    std::optional<LayerContent::Kind> contentKind;
    QString symbol;
    // Already localized, or the layer's own name verbatim.
    QString title;

    // No selection counts as the window; a layer that is gone shows the layer symbol without a
    // title above the window inspector.
    static InspectorTarget resolve(const std::optional<CanvasSelection>& selection,
                                   const DMGProject& project);

    // Whether both need the same inspector: the header may differ (a renamed layer) while the
    // inspector stays, so a focused field or a slider in a drag survives the rename.
    bool sameInspector(const InspectorTarget& other) const {
        return kind == other.kind && layerID == other.layerID && contentKind == other.contentKind;
    }

    friend bool operator==(const InspectorTarget&, const InspectorTarget&) = default;
};

} // namespace vantle
