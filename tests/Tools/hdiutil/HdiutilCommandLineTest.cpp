// Our hdiutil run as a program, with the command lines the engine uses.

#include "HandMadeImage.h"
#include "Platform/UDIF/UDIFReader.h"
#include "Support/HostilePropertyLists.h"
#include "TestDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle::hdiutil {
namespace {

using namespace platform::udif;
namespace test = platform::udif::test;
using test::readFile;

// Every run in these tests goes through this lookup, so they exercise the binary that toolPath
// names and not a system hdiutil found by its bare name.
QString hdiutil() {
    return test::toolPath(QStringLiteral("hdiutil"));
}

// Exit status, standard output and standard error come back apart, which lets the tests check
// progress lines and error messages separately.
test::ProcessResult runHdiutil(const QStringList& arguments) {
    return test::run(hdiutil(), arguments);
}

// Trimming first drops the final newline, which would otherwise make the last piece empty:
// "a\nb\n" gives "b". Text that is empty or all whitespace gives an empty array.
QByteArray lastLine(const QByteArray& text) {
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? QByteArray() : lines.last();
}

// Returns whether the text after each PERCENT: prefix is an integer, and counts the lines that
// pass. Lines without the prefix are skipped and do not make it false. On a false return, count
// holds only the lines accepted before the bad one.
bool onlyPercentLines(const QByteArray& out, int* count) {
    *count = 0;
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("PERCENT:")) {
            bool ok = false;
            // The prefix is 8 characters long, so "PERCENT:100" leaves "100". A bare "PERCENT:"
            // leaves nothing, which toInt reports as a failure.
            line.mid(8).toInt(&ok);
            if (!ok)
                return false;
            ++*count;
        }
    }
    return true;
}

// Gives each test its own temporary folder holding a raw HFS disk and a UDRW image made from it.
// The raw file is the reference for expanded contents, and the UDRW image is the usual input.
class HdiutilImages : public ::testing::Test {
protected:
    void SetUp() override {
        disk = test::makeHFSTestDisk(folder.path());
        rw = folder.filePath(QStringLiteral("rw.dmg"));
        test::writeImage(disk, ImageFormat::UDRW, rw);
    }
    // Deletes the folder and everything in it when the fixture goes away. SetUp needs its path
    // before it can fill the other two members.
    QTemporaryDir folder;
    test::TestDisk disk;
    QString rw;
};

// The build's conversion lines, exactly as the engine runs them.
TEST_F(HdiutilImages, ConvertWritesExactlyTheOutputInEveryFormatAndLeavesTheInput) {
    // Taken before the first conversion and compared after each one, so a format that alters its
    // input is caught in its own pass.
    const QByteArray before = readFile(rw);
    // OUT stands in for the output path, which depends on the format and is filled in by the loop.
    const struct {
        const char* format;
        QStringList arguments;
    } lines[] = {
        {"UDZO",
         {"convert", rw, "-format", "UDZO", "-imagekey", "zlib-level=9", "-puppetstrings", "-o", "OUT"}},
        {"UDBZ", {"convert", rw, "-format", "UDBZ", "-puppetstrings", "-o", "OUT"}},
        {"ULMO", {"convert", rw, "-format", "ULMO", "-puppetstrings", "-o", "OUT"}},
        {"ULFO", {"convert", rw, "-format", "ULFO", "-puppetstrings", "-o", "OUT"}},
        {"UDRO", {"convert", rw, "-format", "UDRO", "-puppetstrings", "-o", "OUT"}},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.format);
        // The name has no extension on purpose: the existence check below then shows that the tool
        // writes to the exact path it was given.
        const QString out = folder.filePath(QStringLiteral("final-%1").arg(QLatin1String(line.format)));
        QStringList arguments = line.arguments;
        // This replaces the letters OUT inside any argument, not just where they are the whole
        // argument, so no other argument may contain them.
        arguments.replaceInStrings(QStringLiteral("OUT"), out);
        const auto result = runHdiutil(arguments);
        // A failed conversion ends the test here, because the steps below all need the output
        // file.
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        int percents = 0;
        EXPECT_TRUE(onlyPercentLines(result.out, &percents));
        // Two lines at least means that some progress was reported besides the closing 100.
        EXPECT_GE(percents, 2);
        EXPECT_TRUE(result.out.contains("PERCENT:100\n"));
        EXPECT_TRUE(QFile::exists(out)); // no ".dmg" appended
        EXPECT_EQ(readFile(rw), before);

        // Reading the image back in this process checks both the recorded format and the data: the
        // expansion must equal the original raw disk byte for byte.
        UDIFReader reader(out);
        EXPECT_EQ(formatCode(reader.format()), QLatin1String(line.format));
        // Each format expands to the same path, so the comparison relies on expandTo replacing
        // what the previous pass left there.
        const QString raw = folder.filePath(QStringLiteral("expanded.raw"));
        reader.expandTo(raw);
        EXPECT_EQ(readFile(raw), readFile(disk.rawPath));
        // 7-Zip's t command tests the image without extracting it, a second opinion from code that
        // does not share our reader.
        const auto tested = test::run(QStringLiteral("7zz"), {QStringLiteral("t"), out});
        EXPECT_EQ(tested.status, 0) << tested.out.toStdString();

        const auto verified = runHdiutil({QStringLiteral("verify"), QStringLiteral("-puppetstrings"), out});
        EXPECT_EQ(verified.status, 0) << verified.err.toStdString();
        // The same check without -puppetstrings must succeed too, but print no progress lines.
        const auto plainVerified = runHdiutil({QStringLiteral("verify"), out});
        EXPECT_EQ(plainVerified.status, 0) << plainVerified.err.toStdString();
        EXPECT_FALSE(plainVerified.out.contains("PERCENT:"));

        // An independent plist reader finds the format code.
        const QString info = folder.filePath(QStringLiteral("info.plist"));
        const auto imageInfo = runHdiutil({QStringLiteral("imageinfo"), QStringLiteral("-plist"), out});
        ASSERT_EQ(imageInfo.status, 0) << imageInfo.err.toStdString();
        test::writeFile(info, imageInfo.out);
        // A missing key or a malformed plist raises an exception in Python, which shows up as a
        // non-zero status. For UDZO the printed line begins "UDZO | UDIF"; the rest of the
        // description is left open.
        const auto parsed =
            test::run(QStringLiteral("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
                                      "print(d['Format'], '|', d['Format Description'])"),
                       info});
        EXPECT_EQ(parsed.status, 0) << parsed.err.toStdString();
        EXPECT_TRUE(parsed.out.startsWith(QByteArray(QByteArray(line.format) + " | UDIF")))
            << parsed.out.toStdString();
    }
    const auto rwInfo = runHdiutil({QStringLiteral("imageinfo"), QStringLiteral("-plist"), rw});
    EXPECT_TRUE(rwInfo.out.contains("<string>UDRW</string>"));
}

// Starts from a sound image and damages one byte at a time: first in the compressed data, then in
// each of two checksums in the trailer. Verify has to notice all three.
TEST_F(HdiutilImages, VerifyFailsOnOneFlippedByteOfAChunkOrChecksum) {
    const QString image = folder.filePath(QStringLiteral("final.dmg"));
    ASSERT_EQ(runHdiutil({QStringLiteral("convert"), rw, QStringLiteral("-format"), QStringLiteral("UDZO"),
                          QStringLiteral("-o"), image})
                  .status,
              0);
    const QByteArray good = readFile(image);
    // A UDIF image ends with a 512-byte trailer, so this is where it starts. The last two offsets
    // fall 91 and 363 bytes into it.
    const qsizetype koly = good.size() - 512;
    for (const qsizetype offset : {qsizetype(20000), koly + 88 + 3, koly + 352 + 11}) {
        SCOPED_TRACE(offset);
        // A fresh copy on each pass keeps the damage to a single byte; writing to it leaves the
        // good bytes unchanged.
        QByteArray bad = good;
        // XOR with 0x20 flips one bit, so the byte differs whatever its value was.
        bad[offset] = char(bad[offset] ^ 0x20);
        test::writeFile(image, bad);
        const auto result = runHdiutil({QStringLiteral("verify"), QStringLiteral("-puppetstrings"), image});
        EXPECT_NE(result.status, 0);
        EXPECT_TRUE(lastLine(result.err).startsWith("hdiutil: verify failed - ")) << result.err.toStdString();
    }
}

// Bad arguments, missing files and damaged images: non-zero, and a clear last line on stderr.
TEST_F(HdiutilImages, FailuresEndWithAClearLastLineOnStandardError) {
    const QString missing = folder.filePath(QStringLiteral("missing.dmg"));
    const QString existing = folder.filePath(QStringLiteral("existing.dmg"));
    // The known content lets the end of the test show that a refused conversion did not touch a
    // file already there.
    test::writeFile(existing, "keep");
    const QString notAnImage = folder.filePath(QStringLiteral("text.dmg"));
    // Long enough to hold a 512-byte trailer but without its signature, so the complaint must be
    // about koly and not about a short file.
    test::writeFile(notAnImage, QByteArray(4096, 't'));
    const QString out = folder.filePath(QStringLiteral("out.dmg"));
    // Each expected text is a fragment of the last error line, so the wording around it may
    // change. The case with -ov shows that permission to overwrite does not extend to the input
    // itself.
    const struct {
        QStringList arguments;
        const char* expected;
    } cases[] = {
        {{}, "Usage"},
        {{"frobnicate"}, "unknown verb"},
        {{"convert", rw, "-format", "UDZO"}, "-o"},
        {{"convert", rw, "-format", "UDXX", "-o", out}, "unknown format"},
        {{"convert", rw, "-format", "UDZO", "-imagekey", "zlib-level=12", "-o", out}, "zlib-level"},
        {{"convert", rw, "-format", "UDBZ", "-imagekey", "zlib-level=9", "-o", out}, "UDZO"},
        {{"convert", rw, "-format", "UDZO", "-bogus", "-o", out}, "unknown option"},
        {{"convert", missing, "-format", "UDZO", "-o", out}, "No such file"},
        {{"convert", notAnImage, "-format", "UDZO", "-o", out}, "koly"},
        {{"convert", rw, "-format", "UDZO", "-o", existing}, "already exists"},
        {{"convert", rw, "-format", "UDZO", "-o", rw, "-ov"}, "replace the input"},
        {{"verify", missing}, "No such file"},
        {{"verify", notAnImage}, "koly"},
        {{"imageinfo", "-plist", notAnImage}, "koly"},
        {{"imageinfo", "-plist"}, "missing"},
        {{"create", "-srcfolder", folder.path(), "-volname", "V", "-fs", "HFS+", "-format", "UDRW", "-size",
          "12x", "-ov", out},
         "invalid size"},
        {{"create", "-srcfolder", missing, "-volname", "V", "-fs", "HFS+", "-format", "UDRW", "-size", "10m",
          out},
         "does not exist"},
        {{"attach", missing, "-mountpoint", folder.path(), "-readonly"}, "No such file"},
        {{"attach", rw, "-mountpoint", folder.path(), "-readonly", "-readwrite"}, "exclude"},
        {{"detach"}, "missing"},
        {{"detach", folder.path()}, "not attached"},
        {{"detach", folder.path(), "-force"}, "not attached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto result = runHdiutil(c.arguments);
        EXPECT_NE(result.status, 0);
        const QByteArray last = lastLine(result.err);
        EXPECT_TRUE(last.contains(c.expected)) << result.err.toStdString();
    }
    EXPECT_EQ(readFile(existing), QByteArray("keep"));
    // Checked once after all the cases: many of them name this path as output, and none may leave
    // a file there.
    EXPECT_FALSE(QFile::exists(out));
}

// An image whose property list is nested too deep for libplist's recursion (imageinfo and
// verify died) or whose shared references libplist would copy into gigabytes is refused as
// damaged, in a gigabyte of address space that a good image is read in as well.
TEST_F(HdiutilImages, ImagesWithHostilePropertyListsAreRefusedInLittleMemory) {
    // The limit is 1024 * 1024 * 1024 bytes of address space. prlimit sets it and then runs the
    // tool, so it binds the tool and not this test process.
    const auto limited = [](const QStringList& arguments) {
        return test::run(QStringLiteral("prlimit"),
                         QStringList{QStringLiteral("--as=1073741824"), hdiutil()} + arguments);
    };
    // The good image has to pass under the same limit first; otherwise a refusal below could
    // merely mean that the tool cannot run in so little memory.
    ASSERT_EQ(limited({QStringLiteral("imageinfo"), QStringLiteral("-plist"), rw}).status, 0);
    ASSERT_EQ(limited({QStringLiteral("verify"), rw}).status, 0);
    const QString image = folder.filePath(QStringLiteral("hostile.dmg"));
    for (const auto& sample : vantle::test::HostilePropertyLists::refusedByEveryReader()) {
        SCOPED_TRACE(sample.what);
        // Only the property list is hostile; the image built around it lets the tool get as far as
        // reading that list.
        test::writeFile(image, test::imageAroundPropertyList(sample.bytes));
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("imageinfo"), QStringLiteral("-plist"), image},
              QStringList{QStringLiteral("verify"), image}}) {
            const auto result = limited(arguments);
            // Exactly 1, together with the message below, tells an orderly refusal from a crash.
            EXPECT_EQ(result.status, 1) << arguments.first().toStdString();
            EXPECT_TRUE(lastLine(result.err).contains("property list cannot be read"))
                << result.err.toStdString();
        }
    }
}

} // namespace
} // namespace vantle::hdiutil

namespace vantle::hdiutil {
namespace {

// A conversion stopped half-way (the build cancelled) leaves neither the output nor a
// half-written sibling behind.
TEST(HdiutilInterrupted, AStoppedConvertLeavesNothingBehind) {
    QTemporaryDir folder;
    // 96u << 20 is 100,663,296 bytes. The conversion must still be running when the signal
    // arrives, so the disk has to be large enough to keep it busy.
    const auto disk = platform::udif::test::makeTestDisk(folder.path(), 96u << 20);
    const QString rw = folder.filePath(QStringLiteral("rw.dmg"));
    platform::udif::test::writeImage(disk, platform::udif::ImageFormat::UDRW, rw);
    // Removing the raw disk leaves rw.dmg as the only file, which the exact listing at the end
    // depends on.
    QFile::remove(disk.rawPath);
    const QString out = folder.filePath(QStringLiteral("final.dmg"));
    // Driven directly through QProcess because the test has to act while the tool is still
    // running.
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(platform::udif::test::toolPath(QStringLiteral("hdiutil")),
                  {QStringLiteral("convert"), rw, QStringLiteral("-format"), QStringLiteral("ULMO"),
                   QStringLiteral("-puppetstrings"), QStringLiteral("-o"), out});
    ASSERT_TRUE(process.waitForStarted());
    // Waits for the first progress line whose number starts with 1, so work is under way before
    // the stop. The state check ends the loop if the tool exits early, and the 100 ms wait keeps
    // it from spinning.
    while (!process.readAllStandardOutput().contains("PERCENT:1") && process.state() == QProcess::Running)
        process.waitForReadyRead(100);
    // On Unix this sends SIGTERM, which a program can catch to clean up; kill() would give it no
    // such chance.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().trimmed().endsWith("interrupted"));
    // Hidden files are listed as well, so a leftover temporary with a leading dot would also fail
    // the comparison.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("rw.dmg")});
}

} // namespace
} // namespace vantle::hdiutil
