#include "Platform/LZFSE/LZFSEDecoder.h"
#include "Platform/LZFSE/LZFSEEncoder.h"
#include "SampleInputs.h"
#include "TestStreams.h"
#include "UDIFTestImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// 7-Zip reads LZFSE only inside disk images, so these tests wrap streams in a minimal image and
// let `7zz` test and extract it: an independent decoder checks our encoder, and our decoder is
// checked against it on hand-built streams.
namespace vantle::platform::lzfse {
namespace {

using namespace testing;

constexpr qsizetype kChunkSize = 1 << 20;

class SevenZip : public ::testing::Test {
protected:
    void SetUp() override {
        program = QStandardPaths::findExecutable(QStringLiteral("7zz"));
        if (program.isEmpty())
            GTEST_SKIP() << "7zz is not installed";
        ASSERT_TRUE(folder.isValid());
    }

    // Runs 7zz; returns its exit status, with everything it printed in `output`.
    int run(const QStringList& arguments, QString* output = nullptr) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.waitForFinished(120000);
        if (output)
            *output = QString::fromUtf8(process.readAll());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // What 7-Zip extracts from an image holding `data` compressed chunk by chunk, after
    // `7zz t` has checked its checksums.
    QByteArray extract(const QString& name, const QByteArray& data, const ChunkCompressor& compress) {
        const QString image = folder.filePath(name + QStringLiteral(".dmg"));
        if (!writeUDIFImage(image, data, kChunkSize, compress)) {
            ADD_FAILURE() << "cannot write " << image.toStdString();
            return {};
        }
        QString output;
        EXPECT_EQ(run({QStringLiteral("t"), image}, &output), 0) << name.toStdString() << "\n"
                                                                 << output.toStdString();
        const QString target = folder.filePath(name);
        EXPECT_EQ(
            run({QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + target, image}, &output),
            0)
            << output.toStdString();
        const QStringList files = QDir(target).entryList(QDir::Files);
        if (files.size() != 1) {
            ADD_FAILURE() << name.toStdString() << ": 7zz extracted " << files.size() << " files";
            return {};
        }
        QFile file(QDir(target).filePath(files.first()));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    static QByteArray paddedToSectors(QByteArray data) {
        if (data.size() % 512 != 0)
            data.append(QByteArray(512 - data.size() % 512, '\0'));
        return data;
    }

    QString program;
    QTemporaryDir folder;
};

TEST_F(SevenZip, ReadsWhatOurEncoderWrites) {
    const QByteArray png = pngPicture();
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"executable", elfExecutable(3 << 20)},
        {"resources", resourceText(1500000) + png + resourceText(300000)},
        {"zeros and pattern", QByteArray(700000, '\0') + QByteArray("0123456789").repeated(100000)},
        // Incompressible chunks stay raw beside compressed ones.
        {"mixed", randomBytes(kChunkSize + 4096, 9) + resourceText(kChunkSize)},
        {"one sector", QByteArray("tiny").repeated(128)},
    };
    for (const auto& c : cases) {
        int compressedChunks = 0;
        const QByteArray extracted =
            extract(QString::fromLatin1(c.name), c.data, [&](const QByteArray& chunk) {
                std::optional<QByteArray> stream = encode(bytesOf(chunk));
                compressedChunks += stream ? 1 : 0;
                return stream;
            });
        EXPECT_GT(compressedChunks, 0) << c.name;
        EXPECT_TRUE(extracted == paddedToSectors(c.data)) << c.name;
    }
}

// Pads a hand-built stream's output to a whole sector with one more LZVN block.
QByteArray sectorFilling(QByteArray stream, qsizetype decodedSize) {
    const qsizetype missing = (512 - decodedSize % 512) % 512;
    if (missing > 0) {
        QByteArray ops = QByteArray(1, char(0xE1)) + "-"; // one literal
        for (qsizetype left = missing - 1; left > 0;) {
            const qsizetype run = std::min<qsizetype>(left, 15);
            ops += QByteArray(1, char(0xE0 + run)) + QByteArray(run, '-');
            left -= run;
        }
        stream += lzvnBlock(quint32(missing), ops + lzvnEnd());
    }
    return stream + endOfStream();
}

TEST_F(SevenZip, AgreesWithOurDecoderOnHandBuiltStreams) {
    const QByteArray lzvn = lzvnBlock(quint32(lzvnOpcodeTourOutput().size()), lzvnOpcodeTour());
    const QByteArray text = resourceText(50000);
    const UniformBlock uniform;
    const struct {
        const char* name;
        QByteArray blocks; // without the end-of-stream block
    } cases[] = {
        {"lzvn opcodes", lzvn},
        {"uniform v2 block", uniform.v2()},
        {"block sequence", lzvn + encode(bytesOf(text))->chopped(4) + uniform.v2() + lzvn},
    };
    for (const auto& c : cases) {
        const DecodeResult ours = decode(bytesOf(c.blocks + endOfStream()), 1 << 24);
        ASSERT_TRUE(ours.succeeded()) << c.name << ": " << ours.error.toStdString();
        const QByteArray stream = sectorFilling(c.blocks, ours.bytes.size());
        const DecodeResult oursFilled = decode(bytesOf(stream), 1 << 24);
        ASSERT_TRUE(oursFilled.succeeded()) << c.name;

        const QByteArray extracted =
            extract(QString::fromLatin1(c.name).replace(' ', '-'), oursFilled.bytes,
                    [&](const QByteArray&) { return std::optional<QByteArray>(stream); });
        EXPECT_TRUE(extracted == oursFilled.bytes) << c.name;
    }
}

} // namespace
} // namespace vantle::platform::lzfse
