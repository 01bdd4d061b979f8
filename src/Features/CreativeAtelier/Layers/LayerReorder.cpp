/*
 * Computes a list move in displayed order, then reverses the result back to drawing order and
 * stores it as one editor change.
 */
#include "Features/CreativeAtelier/Layers/LayerReorder.h"

#include "Features/Editing/ProjectEditor.h"
#include "Platform/Localization.h"

#include <algorithm>

namespace vantle::LayerReorder {

QList<DesignLayer> moved(const QList<DesignLayer>& drawingOrder, const QSet<int>& sources, int destination) {
    QList<DesignLayer> displayed(drawingOrder.crbegin(), drawingOrder.crend());
    const int count = static_cast<int>(displayed.size());
    destination = std::clamp(destination, 0, count);
    QList<DesignLayer> moving, staying;
    // Each moved layer above the destination leaves a gap, so the position shrinks by one for it.
    // Moving offsets 0 and 2 of A B C D to 3 gives 3 - 2 = 1; A C goes into B D at 1, making B A C
    // D.
    int insertion = destination;
    for (int i = 0; i < count; ++i) {
        if (sources.contains(i)) {
            moving << displayed[i];
            if (i < destination)
                --insertion;
        } else {
            staying << displayed[i];
        }
    }
    for (qsizetype i = 0; i < moving.size(); ++i)
        staying.insert(insertion + i, moving[i]);
    return QList<DesignLayer>(staying.crbegin(), staying.crend());
}

void reorder(ProjectEditor& editor, const QSet<int>& sources, int destination) {
    editor.change(localized("Reorder Layers"),
                  [&](DMGProject& project) { project.layers = moved(project.layers, sources, destination); });
}

} // namespace vantle::LayerReorder
