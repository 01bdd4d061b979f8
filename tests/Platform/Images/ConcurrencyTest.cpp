#include "Platform/Images/ICNSReader.h"
#include "Platform/Images/ICNSWriter.h"
#include "Platform/Images/ImageDecoder.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/PNGWriter.h"
#include "Platform/Images/TIFFWriter.h"
#include "SamplePictures.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace vantle::platform::images {
namespace {

using namespace samples;

// Thumbnails and the build decode and write pictures on several threads at once; no call may
// lean on state another one changes (libtiff's error handler, libheif's context).
TEST(ImagesConcurrencyTest, DecodesAndWritesOnManyThreadsAtOnce) {
    const QByteArray heicSample = heic(twoColourImage(64, 32), exifBlock(144, 2, false));
    const QByteArray brokenTIFF = TIFFWriter::encode({{twoColourImage(30, 20), 72}}).bytes.left(100);
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 10; ++round) {
                const int width = 20 + thread;
                const QByteArray tiff = TIFFWriter::encode({{twoColourImage(width, 10), 72},
                                                            {twoColourImage(2 * width, 20), 144}})
                                            .bytes;
                const bool ok =
                    ImageDecoder::decode(tiff).image.width() == 2 * width &&
                    !ImageDecoder::decode(brokenTIFF).succeeded() &&
                    ImageProperties::read(PNGWriter::encode(twoColourImage(width, 8), 144).bytes)->dpiWidth ==
                        144 &&
                    ICNSReader::largestImage(ICNSWriter::encode({{twoColourImage(32, 32), 72}}).bytes)
                            .width() == 32 &&
                    (heicSample.isEmpty() || (ImageDecoder::decode(heicSample).image.width() == 64 &&
                                              pointSize(heicSample) == QSizeF(32, 16)));
                if (!ok)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace vantle::platform::images
