#pragma once

#include "Features/Shell/FinderPreview/FinderVolumeLayout.h"

#include <QString>

// Reads what Finder would show for a mounted volume, from the volume alone (never from a
// project), so the preview shows what a Mac will show.
namespace vantle::FinderVolumeReader {

// The layout of the volume mounted at `mountPoint`. Never fails: a missing or damaged ".DS_Store"
// gives a layout without `hasLayout`, a background alias that does not lead to a file inside the
// volume gives no picture, and items without a stored position are set out in a plain grid.
// Reads files and decodes icons: call it off the GUI thread.
FinderVolumeLayout read(const QString& mountPoint);

} // namespace vantle::FinderVolumeReader
