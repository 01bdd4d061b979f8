/*
 * Hashes a guide over the same four fields that its defaulted equality compares.
 */
#include "Features/CreativeAtelier/Canvas/CanvasGuide.h"

#include "Models/ValueHasher.h"

namespace vantle {

size_t qHash(const CanvasGuide& guide, size_t seed) {
    return ValueHasher(seed).add(guide.axis).add(guide.position).add(guide.from).add(guide.to).result();
}

} // namespace vantle
