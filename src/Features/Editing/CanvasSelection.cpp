/*
 * Hashes a selection by its kind and layer id, the same two fields equality compares.
 */
#include "Features/Editing/CanvasSelection.h"

#include <QHashFunctions>

namespace vantle {

size_t qHash(const CanvasSelection& selection, size_t seed) {
    return qHashMulti(seed, static_cast<int>(selection.kind()), selection.layerID());
}

} // namespace vantle
