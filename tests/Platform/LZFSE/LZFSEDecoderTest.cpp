#include "Platform/LZFSE/LZFSEDecoder.h"

#include "Platform/LZFSE/LZFSEEncoder.h"
#include "TestStreams.h"

#include <gtest/gtest.h>
#include <random>

namespace vantle::platform::lzfse {
namespace {

using namespace testing;

TEST(LZFSEDecoder, ReadsEveryLZVNOpcode) {
    const QByteArray stream =
        lzvnBlock(quint32(lzvnOpcodeTourOutput().size()), lzvnOpcodeTour()) + endOfStream();
    const DecodeResult result = decode(bytesOf(stream), 1 << 20);
    ASSERT_TRUE(result.succeeded()) << result.error.toStdString();
    EXPECT_EQ(result.bytes, lzvnOpcodeTourOutput());
}

TEST(LZFSEDecoder, ReadsEveryBlockKindInAnyOrder) {
    const QByteArray text = QByteArray("The quick brown fox jumps over the lazy dog. ").repeated(400);
    const std::optional<QByteArray> compressed = encode(bytesOf(text));
    ASSERT_TRUE(compressed);
    const QByteArray v2Blocks = compressed->chopped(4); // without its end-of-stream block
    const UniformBlock uniform;

    const QByteArray stream = storedBlock("head") +
                              lzvnBlock(quint32(lzvnOpcodeTourOutput().size()), lzvnOpcodeTour()) + v2Blocks +
                              uniform.v1() + storedBlock({}) + uniform.v2() + storedBlock("tail") +
                              endOfStream() + "ignored after the end";
    const QByteArray expected =
        "head" + lzvnOpcodeTourOutput() + text + uniform.decoded() + uniform.decoded() + "tail";
    const DecodeResult result = decode(bytesOf(stream), std::size_t(expected.size()));
    ASSERT_TRUE(result.succeeded()) << result.error.toStdString();
    EXPECT_EQ(result.bytes, expected);
}

TEST(LZFSEDecoder, EmptyStreamDecodesToNothing) {
    const DecodeResult result = decode(bytesOf(endOfStream()), 0);
    EXPECT_TRUE(result.succeeded());
    EXPECT_TRUE(result.bytes.isEmpty());
}

QByteArray withLState(quint32 state) {
    UniformBlock block;
    block.lState = state;
    return block.v2();
}
QByteArray withLFrequency(quint16 frequency) {
    UniformBlock block;
    block.lFrequency = frequency;
    return block.v2();
}
QByteArray withLiteralCount(quint32 count) {
    UniformBlock block;
    block.literalCount = count;
    return block.v2();
}
QByteArray withHeaderSizeAdjustment(qint64 adjustment) {
    UniformBlock block;
    block.headerSizeAdjustment = adjustment;
    return block.v2();
}

TEST(LZFSEDecoder, RefusesCorruptStreamsWithAClearError) {
    const UniformBlock uniform;
    const struct {
        const char* name;
        QByteArray stream;
        std::size_t maxOutput;
    } cases[] = {
        {"empty input", {}, 1024},
        {"no end-of-stream block", uniform.v2(), 1024},
        {"unknown block magic", "bvxZ" + endOfStream(), 1024},
        {"truncated header", QByteArray("bvx2\0\0", 6), 1024},
        {"stored data past the end", QByteArray("bvx-\x10\0\0\0abc", 11), 1024},
        {"output over the limit", uniform.v2() + endOfStream(), 511},
        {"stored output over the limit", storedBlock("12345") + endOfStream(), 4},
        {"frequencies not adding up", withLFrequency(63) + endOfStream(), 1024},
        {"state out of range", withLState(64) + endOfStream(), 1024},
        {"too many literals", withLiteralCount(40004) + endOfStream(), 1024},
        {"more literals used than held", withLiteralCount(4) + endOfStream(), 1024},
        {"header size past the input", withHeaderSizeAdjustment(1 << 20) + endOfStream(), 1024},
        {"frequency tables short of the header", withHeaderSizeAdjustment(1) + endOfStream(), 1024},
        {"frequency tables past the header", withHeaderSizeAdjustment(-2) + endOfStream(), 1024},
        {"LZVN undefined opcode", lzvnBlock(4, QByteArray("\x70", 1) + lzvnEnd()) + endOfStream(), 1024},
        {"LZVN match before the start", lzvnBlock(4, QByteArray("\x08\x05", 2) + lzvnEnd()) + endOfStream(),
         1024},
        {"LZVN match without a distance",
         lzvnBlock(4, QByteArray("\xE1x\xF3", 3) + lzvnEnd()) + endOfStream(), 1024},
        {"LZVN without end opcode", lzvnBlock(1, "\xE1x") + endOfStream(), 1024},
        {"LZVN literals past the payload", lzvnBlock(9, QByteArray("\xE9xy", 3)) + endOfStream(), 1024},
        {"LZVN shorter than its header says", lzvnBlock(9, "\xE1x" + lzvnEnd()) + endOfStream(), 1024},
        {"LZVN longer than its header says", lzvnBlock(1, "\xE2xy" + lzvnEnd()) + endOfStream(), 1024},
        {"LZVN payload past the input", lzvnBlock(1, "\xE1x" + lzvnEnd()).chopped(3), 1024},
    };
    for (const auto& c : cases) {
        const DecodeResult result = decode(bytesOf(c.stream), c.maxOutput);
        EXPECT_FALSE(result.succeeded()) << c.name;
        EXPECT_TRUE(result.bytes.isEmpty()) << c.name;
        EXPECT_FALSE(result.error.isEmpty()) << c.name;
    }
}

TEST(LZFSEDecoder, RefusesEveryTruncationOfAValidStream) {
    QByteArray text;
    for (int i = 0; i < 400; ++i)
        text += "line " + QByteArray::number(i * 7919 % 1000) + " of a resource file\n";
    const std::optional<QByteArray> stream = encode(bytesOf(text));
    ASSERT_TRUE(stream);
    for (qsizetype length = 0; length < stream->size(); ++length) {
        const DecodeResult result = decode(bytesOf(stream->first(length)), std::size_t(text.size()));
        ASSERT_FALSE(result.succeeded()) << "truncated to " << length;
    }
}

// Random damage must end in a result or an error, never a crash or a hang; the fuzz target
// explores the same ground far deeper under the address sanitizer.
TEST(LZFSEDecoder, SurvivesRandomDamage) {
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "key" + QByteArray::number(i % 37) + " = value" + QByteArray::number(i % 11) + "\n";
    const QByteArray lzvn = lzvnBlock(quint32(lzvnOpcodeTourOutput().size()), lzvnOpcodeTour());
    const QByteArray stream = lzvn + encode(bytesOf(text))->chopped(4) + UniformBlock().v2() + endOfStream();
    std::mt19937 random(11);
    for (int round = 0; round < 4000; ++round) {
        QByteArray damaged = stream;
        const int flips = 1 + int(random() % 4);
        for (int i = 0; i < flips; ++i)
            damaged[qsizetype(random() % std::uint32_t(damaged.size()))] = char(random());
        const std::size_t limit = std::size_t(text.size()) + 4096;
        const DecodeResult result = decode(bytesOf(damaged), limit);
        EXPECT_LE(std::size_t(result.bytes.size()), limit);
        if (!result.succeeded()) {
            EXPECT_TRUE(result.bytes.isEmpty());
        }
    }
}

} // namespace
} // namespace vantle::platform::lzfse
