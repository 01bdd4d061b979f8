#include "Platform/LZFSE/LZFSEEncoder.h"

#include "Platform/LZFSE/LZFSEDecoder.h"
#include "SampleInputs.h"
#include "TestStreams.h"

#include <QtConcurrent>
#include <gtest/gtest.h>

namespace vantle::platform::lzfse {
namespace {

using namespace testing;

enum class Expect { shrinks, staysRaw };

struct Sample {
    const char* name;
    QByteArray bytes;
    Expect expect;
};

// A copy at exactly the farthest distance a block can code, and one just beyond it.
QByteArray farCopies() {
    const QByteArray far = randomBytes(262139, 3);
    QByteArray bytes = far + far.left(3000);
    bytes += randomBytes(1, 4) + bytes.mid(bytes.size() - 262140, 2000);
    return bytes;
}

std::vector<Sample> samples() {
    const QByteArray png = pngPicture();
    return {
        {"empty", {}, Expect::staysRaw},
        {"one byte", "x", Expect::staysRaw},
        {"random", randomBytes(200000, 1), Expect::staysRaw},
        {"zeros", QByteArray(1 << 20, '\0'), Expect::shrinks},
        {"short repeat", QByteArray("ab").repeated(5000), Expect::shrinks},
        {"text", resourceText(900000), Expect::shrinks},
        {"executable", elfExecutable(3 << 20), Expect::shrinks},
        {"picture among resources", resourceText(20000) + png + resourceText(20000) + png, Expect::shrinks},
        // Literal runs longer than one triple codes, and blocks filled by literals.
        {"random with repeats", randomBytes(100000, 2) + randomBytes(100000, 2) + randomBytes(50000, 5),
         Expect::shrinks},
        // Copies longer than one triple codes.
        {"long copies", randomBytes(1000, 6).repeated(60), Expect::shrinks},
        {"farthest distance", farCopies(), Expect::shrinks},
    };
}

TEST(LZFSEEncoder, DecoderReadsWhatTheEncoderWrites) {
    for (const Sample& sample : samples()) {
        const std::optional<QByteArray> stream = encode(bytesOf(sample.bytes));
        if (sample.expect == Expect::staysRaw) {
            EXPECT_FALSE(stream) << sample.name;
            continue;
        }
        ASSERT_TRUE(stream) << sample.name;
        EXPECT_LT(stream->size(), sample.bytes.size()) << sample.name;
        EXPECT_TRUE(stream->startsWith("bvx2")) << sample.name;
        const DecodeResult result = decode(bytesOf(*stream), std::size_t(sample.bytes.size()));
        ASSERT_TRUE(result.succeeded()) << sample.name << ": " << result.error.toStdString();
        EXPECT_TRUE(result.bytes == sample.bytes) << sample.name;
    }
}

TEST(LZFSEEncoder, CompressesAppContentAboutAsWellAsZlib) {
    // zlib level 9 gives about 48% on this executable and 9% on this text.
    const struct {
        const char* name;
        QByteArray bytes;
        double maxRatio;
    } cases[] = {
        {"executable", elfExecutable(3 << 20), 0.52},
        {"text", resourceText(900000), 0.11},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> stream = encode(bytesOf(c.bytes));
        ASSERT_TRUE(stream) << c.name;
        EXPECT_LT(double(stream->size()) / double(c.bytes.size()), c.maxRatio) << c.name;
    }
}

TEST(LZFSEEncoder, ChunksCompressIndependentlyOnManyThreads) {
    const QByteArray executable = elfExecutable(4 << 20);
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < executable.size(); at += 256 << 10)
        chunks.append(executable.mid(at, 256 << 10));
    const QList<std::optional<QByteArray>> parallel =
        QtConcurrent::blockingMapped(chunks, [](const QByteArray& chunk) { return encode(bytesOf(chunk)); });
    for (qsizetype i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(parallel[i], encode(bytesOf(chunks[i]))) << "chunk " << i;
}

} // namespace
} // namespace vantle::platform::lzfse
