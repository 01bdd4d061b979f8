#pragma once

#include "Platform/Images/ImageDecoder.h"

#include <QByteArrayView>

namespace vantle::platform::images {

// Decodes JPEG 2000 pictures, which icon files made before PNG entries hold for their largest
// renditions (and which libicns still writes), through OpenJPEG. The size the header claims is
// checked against ImageLimits before OpenJPEG allocates anything; a damaged or cut-off stream is
// refused (OpenJPEG's strict mode), never shown in part. OpenJPEG's messages are kept for the
// error, never printed. Thread-safe: every call has its own decoder.
namespace JPEG2000Decoder {

DecodedImage decode(QByteArrayView bytes);

} // namespace JPEG2000Decoder

} // namespace vantle::platform::images
