#pragma once

#include "Platform/HFSPlus/VolumeReader.h"
#include "Platform/Progress.h"

#include <QString>

namespace vantle::platform::hfsplus {

class VolumeImage;

// One run of VolumeReader::extract: the volume's tree written into an empty folder, never
// outside it, with what Linux items cannot carry recorded as ExtractedVolume says.
void extractVolume(const VolumeReader& reader, const VolumeImage& image, const QString& destination,
                   const Progress& task, ExtractedAccess access);

} // namespace vantle::platform::hfsplus
