#pragma once

#include <QByteArrayView>
#include <optional>

namespace vantle::platform::images {

// What the image and tile size marker (SIZ) of a JPEG 2000 picture says, read by us before the
// decoder sees the bytes: OpenJPEG allocates per tile and per component as soon as it reads the
// header, so a crafted size must be refused before that. Accepts both forms .icns entries hold:
// a JP2 file (its signature box, then boxes up to the "jp2c" codestream box) and a bare
// codestream.
struct JPEG2000Structure {
    enum class Form { JP2, Codestream };

    Form form = Form::Codestream;
    qint64 width = 0; // of the image area, without its offset on the reference grid
    qint64 height = 0;
    int components = 0;
    qint64 tiles = 0;
    int precision = 0; // the largest bit depth of a component

    // Whether the bytes start as JPEG 2000 does: the JP2 signature box or the codestream's
    // start-of-codestream and SIZ markers.
    static bool hasSignature(QByteArrayView bytes);

    // Nothing when the bytes hold no complete, self-consistent SIZ marker.
    static std::optional<JPEG2000Structure> parse(QByteArrayView bytes);
};

} // namespace vantle::platform::images
