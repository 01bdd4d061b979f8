#pragma once

#include "Models/DesignLayer.h"

#include <QList>
#include <QSet>

namespace vantle {

class ProjectEditor;

// Reordering decorations in the layers panel, whose list shows the layers top-most first.
namespace LayerReorder {

// Moves the layers at the displayed offsets to the displayed insertion position by the standard
// list-move rule (the destination counts positions before the move; the moved layers keep their
// relative order) and returns the result in drawing order. Offsets outside the list are ignored;
// the destination is clamped to the list.
QList<DesignLayer> moved(const QList<DesignLayer>& drawingOrder, const QSet<int>& sources, int destination);

// One change "Reorder Layers" of the project's layers; a move that keeps the order records nothing.
// The canvas selection is not touched.
void reorder(ProjectEditor& editor, const QSet<int>& sources, int destination);

} // namespace LayerReorder
} // namespace vantle
