#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <optional>

// Pictures made on the spot for the tests, each a few pixels, in every format the decoder reads.
namespace vantle::platform::images::samples {

// A picture of `width` × `height` with a red left half and a blue right half, so that the
// orientation and the width survive a round trip visibly.
QImage twoColourImage(int width, int height, int alpha = 255);

QByteArray png(const QImage& image, std::optional<double> dpi = std::nullopt);
QByteArray jpeg(const QImage& image); // JFIF without a density unit
QByteArray bmp(const QImage& image);
QByteArray gif(int width, int height); // one colour, uncompressed-style LZW
// A JPEG whose JFIF header says `jfifDPI` (when set) and which carries an Exif block of
// `exifResolution` in `exifUnit` (2 inch, 3 cm), when set.
QByteArray jpegWithDensity(const QImage& image, std::optional<int> jfifDPI,
                           std::optional<double> exifResolution, int exifUnit = 2,
                           bool littleEndianExif = false);
// A TIFF Exif block: the first directory with XResolution, YResolution and ResolutionUnit.
QByteArray exifBlock(double resolution, int unit, bool littleEndian);
// A HEIC picture through libheif's encoder, with an Exif block when given; empty when no HEVC
// encoder is installed.
QByteArray heic(const QImage& image, const QByteArray& exif = {});

// A lossless JPEG 2000 picture through OpenJPEG's encoder with `channels` components (1 gray,
// 2 gray and alpha, 3 RGB, 4 RGBA) of the image: a JP2 file, or a bare codestream.
enum class JPEG2000Form { JP2, Codestream };
QByteArray jpeg2000(const QImage& image, int channels = 4, JPEG2000Form form = JPEG2000Form::JP2);

// The PNG with its header changed to claim another size (the header checksum is redone).
QByteArray pngClaimingSize(const QByteArray& png, quint32 width, quint32 height);
// The JPEG with its frame header changed to claim another size.
QByteArray jpegClaimingSize(const QByteArray& jpeg, quint16 width, quint16 height);

} // namespace vantle::platform::images::samples
