#pragma once

#include <QByteArray>

namespace vantle {

class LayerEdits;

// "Replace Image" of an image layer, once the chosen file has been read and decoded. The read
// takes a while, so the layer is looked up again when its bytes arrive: a layer deleted
// meanwhile, or no longer an image, gets nothing, and no step is recorded. Otherwise the bytes go,
// unchanged, into the project's assets under a new asset id and the layer shows them, keeping its
// content mode; the previous picture's bytes stay, so undo shows it again.
namespace ImageReplacement {

// Whether the layer took the picture (one "Replace Image" step).
bool replace(const LayerEdits& edits, const QByteArray& bytes);

} // namespace ImageReplacement
} // namespace vantle
