#pragma once

#include <QString>

namespace vantle::DMGBuilder {

// Puts the finished image at its destination, which is often on another file system than the
// work folder. A plain rename is tried first; across file systems the image is copied to a
// hidden sibling in the destination's folder and renamed from there, so the destination name
// only ever names a whole image (never a partly copied one) and a failed copy leaves nothing
// behind. With `replace` false an item that appeared at the destination in the meantime is kept
// and BuildError::outputExists is thrown; the check and the rename are one step, so nothing can
// slip in between. Other failures throw FileSystemError. The source is gone after success.
void moveIntoPlace(const QString& source, const QString& destination, bool replace);

} // namespace vantle::DMGBuilder
