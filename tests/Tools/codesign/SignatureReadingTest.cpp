/*
 * Runs the command-line tools codesign, hdiutil and xcrun as child processes and judges them by
 * exit status, printed text and, in places, the bytes they leave in a file. The Mach-O tests link
 * small executables with clang and lld in a temporary folder, then verify them bare, joined into a
 * universal file or placed inside app bundles. The disk image tests share a fixture that builds
 * and signs a new image for each test. Damage is made by rewriting a file in place, so a test with
 * several kinds of damage has to put good bytes back before each round.
 */
#include "Platform/Binary/ByteOrder.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "SigningFixtures.h"
#include "Support/HostilePropertyLists.h"
#include "Support/ScopedEnvironment.h"
#include "TestDisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using platform::udif::test::readFile;
using platform::udif::test::run;
using platform::udif::test::toolPath;
using platform::udif::test::writeFile;

// The text is all of standard output followed by all of standard error, whatever order the tool
// wrote them in. Expectations therefore look for fragments and do not rely on the order of lines
// from different streams.
struct Output {
    int status;
    QString text;
};

Output codesign(const QStringList& arguments) {
    const auto result = run(toolPath(QStringLiteral("codesign")), arguments);
    return {result.status, QString::fromUtf8(result.out + result.err)};
}

// An executable linked by ld64.lld for a Mac on Apple silicon, which signs it ad hoc itself.
QString linkMachO(const QString& folder, const QString& name, const char* target = "arm64-apple-macos11",
                  const QStringList& extra = {}) {
    // An array whose first element is not zero is stored in the file in full, so the executable
    // holds 8192 bytes of constant data beside its one tiny function.
    const QString source = folder + QStringLiteral("/main.c");
    writeFile(source, "int start(void) { return 0; }\nconst char text[8192] = {1};\n");
    const QString output = folder + QLatin1Char('/') + name;
    // Nothing is linked in, so no macOS SDK is needed. Mach-O puts an underscore before C names,
    // which is why the function start is given to the linker as the entry point _start.
    const auto result =
        run(QStringLiteral("clang"), QStringList{"-target", target, "-fuse-ld=lld", "-nostdlib",
                                                 "-Wl,-e,_start", "-o", output, source} +
                                         extra);
    // ASSERT_EQ needs a function that returns void, so a failed link is only recorded here. The
    // path is returned all the same, and the calling test goes on with it.
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    return output;
}

// XOR with 0x40 changes exactly one bit, so the new byte differs from the old one whatever it was:
// 0x00 becomes 0x40 and 0x41 becomes 0x01. The offset must lie inside the file. A second flip at
// the same offset would undo the first.
void flipByte(const QString& path, qint64 offset) {
    QByteArray bytes = readFile(path);
    bytes[offset] = char(bytes[offset] ^ 0x40);
    writeFile(path, bytes);
}

TEST(CodesignReading, AnAdHocMachOLinkedByLldIsDescribedAndVerified) {
    QTemporaryDir folder;
    const QString tool = linkMachO(folder.path(), QStringLiteral("tool"));

    const Output described = codesign({"-dvvv", tool});
    EXPECT_EQ(described.status, 0);
    // Every expected text ends with its newline, so a value that merely begins the same way does
    // not pass: "Page size=40960" would not match the last one. The identifier is the output's
    // file name, which lld uses when it signs.
    for (const char* line : {"Identifier=tool\n", "Format=Mach-O thin (arm64)\n", "Signature=adhoc\n",
                             "TeamIdentifier=not set\n", "Page size=4096\n"})
        EXPECT_TRUE(described.text.contains(QLatin1String(line))) << line << described.text.toStdString();
    // 0x20002 is the sum of two flags: 0x2 for an ad hoc signature and 0x20000 for one made by the
    // linker.
    EXPECT_TRUE(described.text.contains("flags=0x20002(adhoc,linker-signed)"))
        << described.text.toStdString();
    EXPECT_FALSE(described.text.contains("Authority="));

    const Output verified = codesign({"--verify", "--strict", "--verbose=2", tool});
    EXPECT_EQ(verified.status, 0) << verified.text.toStdString();
    EXPECT_TRUE(verified.text.contains("valid on disk"));
    // Ad hoc: there is no certificate chain to leave unchecked.
    EXPECT_FALSE(verified.text.contains("not checked"));

    flipByte(tool, 0x4000 + 100); // inside the code pages
    // The same command passed on this file a moment ago, so the failure can come only from the one
    // changed byte.
    const Output damaged = codesign({"--verify", "--strict", "--verbose=2", tool});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(damaged.text.contains("invalid signature (code or signature have been modified)"))
        << damaged.text.toStdString();
}

TEST(CodesignReading, EverySliceOfAUniversalFileIsChecked) {
    QTemporaryDir folder;
    // Both slices are linked under the name tool, and linkMachO writes its main.c beside the
    // output. Each slice gets a folder of its own so that the second link does not replace the
    // first.
    QDir().mkpath(folder.filePath("arm"));
    QDir().mkpath(folder.filePath("intel"));
    const QString arm = linkMachO(folder.filePath("arm"), "tool");
    // ld64.lld signs only arm64 output by itself; it is asked to sign the Intel slice too.
    const QString intel =
        linkMachO(folder.filePath("intel"), "tool", "x86_64-apple-macos11", {"-Wl,-adhoc_codesign"});
    const QString universal = folder.filePath("tool");
    const auto lipo = run(QStringLiteral("llvm-lipo-14"), {"-create", intel, arm, "-output", universal});
    ASSERT_EQ(lipo.status, 0) << lipo.err.toStdString();

    const Output described = codesign({"-dvvv", universal});
    EXPECT_TRUE(described.text.contains("Format=Mach-O universal (x86_64 arm64)"))
        << described.text.toStdString();
    // The undamaged universal file has to pass first. Otherwise the failure after the flipped byte
    // could just as well come from the way the slices were joined.
    EXPECT_EQ(codesign({"--verify", "--strict", universal}).status, 0);

    // Damage in the slice that is not described still fails the verification.
    flipByte(universal, 0x4000 + 100);
    EXPECT_EQ(codesign({"--verify", "--strict", universal}).status, 1);
}

TEST(CodesignReading, AnAppBundleIsReadThroughItsMainExecutable) {
    QTemporaryDir folder;
    const QString app = folder.filePath("Demo.app");
    QDir().mkpath(app + "/Contents/MacOS");
    // CFBundleExecutable leads from the bundle to Contents/MacOS/Demo, so its value must equal the
    // name given to linkMachO below. The two keys are also what "Info.plist entries=2" counts.
    writeFile(
        app + "/Contents/Info.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
        "<string>Demo</string><key>CFBundleIdentifier</key><string>com.example.demo</string></dict></plist>");
    linkMachO(app + "/Contents/MacOS", "Demo");

    const Output described = codesign({"-dvvv", app});
    EXPECT_TRUE(described.text.contains("Format=app bundle with Mach-O thin (arm64)"))
        << described.text.toStdString();
    EXPECT_TRUE(described.text.contains("Info.plist entries=2"));
    // No _CodeSignature folder was made, so there is no seal to describe. The strict and deep
    // verification on the next line succeeds without one.
    EXPECT_TRUE(described.text.contains("Sealed Resources=none"));
    EXPECT_EQ(codesign({"--verify", "--deep", "--strict", "--verbose=2", app}).status, 0);

    // An executable that leads out of the bundle is not read.
    QFile::rename(app + "/Contents/MacOS/Demo", folder.filePath("Demo"));
    // The link leads to the very executable that was verified just before, moved one step outside
    // the bundle. Its bytes are unchanged, so it is the place alone that makes the tool refuse it.
    QFile::link(folder.filePath("Demo"), app + "/Contents/MacOS/Demo");
    const Output outside = codesign({"-dvvv", app});
    EXPECT_EQ(outside.status, 1);
    EXPECT_TRUE(outside.text.contains("not signed at all")) << outside.text.toStdString();
}

// Bundles nested twelve deep, each holding the next one and three links to it, all sealed as
// nested code: followed link by link, a deep check would open some sixteen million bundles.
// Each piece of nested code is checked once, whatever leads to it.
TEST(CodesignReading, NestedCodeReachedThroughManyLinksIsCheckedOnce) {
    QTemporaryDir folder;
    const QString executable = linkMachO(folder.path(), QStringLiteral("Demo"));
    const QByteArray infoPlist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
        "<string>Demo</string></dict></plist>";
    // Every bundle below gets a copy of this one executable, so a single CDHash serves for all the
    // seals.
    const Output identified = codesign({"-dvvv", executable});
    // Adding 7 steps over "CDHash=", and the 40 hexadecimal digits after it decode to 20 bytes. If
    // the label were absent, indexOf would give -1 and the slice would start at 6 in unrelated
    // text. fromHex skips characters that are not hexadecimal, so the size check below then stops
    // the test before any seal is built.
    const qsizetype at = identified.text.indexOf(QLatin1String("CDHash=")) + 7;
    const QByteArray cdHash = QByteArray::fromHex(identified.text.mid(at, 40).toLatin1());
    ASSERT_EQ(cdHash.size(), 20) << identified.text.toStdString();
    const QByteArray plistHash = QCryptographicHash::hash(infoPlist, QCryptographicHash::Sha256).toBase64();

    constexpr int kLevels = 12;
    // The index in this list is the level, and each path lies inside the one before it: level 2 is
    // L0.app/Contents/Frameworks/L1.app/Contents/Frameworks/L2.app. The loop that fills the
    // bundles relies on this.
    QStringList bundles{folder.filePath(QStringLiteral("L0.app"))};
    for (int level = 1; level < kLevels; ++level)
        bundles.append(bundles.last() + QStringLiteral("/Contents/Frameworks/L%1.app").arg(level));
    for (int level = 0; level < kLevels; ++level) {
        const QString contents = bundles[level] + QStringLiteral("/Contents");
        QDir().mkpath(contents + QStringLiteral("/MacOS"));
        QDir().mkpath(contents + QStringLiteral("/_CodeSignature"));
        QDir().mkpath(contents + QStringLiteral("/Frameworks"));
        ASSERT_TRUE(QFile::copy(executable, contents + QStringLiteral("/MacOS/Demo")));
        writeFile(contents + QStringLiteral("/Info.plist"), infoPlist);
        // Two dictionaries are left open here, the outer one and files2. The entries for nested
        // code are added to files2 below, and the text written to CodeResources closes both.
        QByteArray seal = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>files2"
                          "</key><dict><key>Info.plist</key><dict><key>hash2</key><data>" +
                          plistHash + "</data></dict>";
        // The innermost bundle has no next one. Its seal names only Info.plist, and that is where
        // the descent ends.
        if (level + 1 < kLevels) {
            const QString next = QStringLiteral("L%1.app").arg(level + 1);
            // Four names at each level lead to the same next bundle: the real folder and three
            // links. The number of paths grows fourfold with each level, so there is one bundle at
            // level 2 but 4 x 4 = 16 ways to reach it.
            QStringList nested{QStringLiteral("Frameworks/") + next};
            for (int link = 1; link <= 3; ++link) {
                const QString name = QStringLiteral("Frameworks/Link%1").arg(link);
                // The target is relative to the Frameworks folder that holds the link, so Link1
                // finds L1.app right beside it. The link dangles until the next round of the loop
                // creates that bundle, which a symbolic link allows.
                ASSERT_TRUE(QFile::link(next, contents + u'/' + name));
                nested.append(name);
            }
            // Nested code is sealed by the cdhash of its executable where a plain file has hash2.
            // All four entries carry the same value because every bundle runs a copy of the same
            // executable.
            for (const QString& name : nested)
                seal += "<key>" + name.toUtf8() + "</key><dict><key>cdhash</key><data>" + cdHash.toBase64() +
                        "</data></dict>";
        }
        writeFile(contents + QStringLiteral("/_CodeSignature/CodeResources"),
                  seal + "</dict></dict></plist>");
    }

    // Only the outermost bundle is named on the command line. The other eleven are reached through
    // --deep.
    const Output verified = codesign({"--verify", "--deep", "--strict", bundles.first()});
    EXPECT_EQ(verified.status, 0) << verified.text.toStdString();
}

// A CodeResources or Info.plist nested too deep for libplist's recursion (the tool died), or
// whose shared references libplist would copy into gigabytes, and a seal of one dictionary named
// by 200,000 offset-table entries (hours of --verify): each is refused, in a gigabyte of
// address space that a good bundle is read in as well.
TEST(CodesignReading, HostilePropertyListsOfABundleAreRefusedInLittleMemory) {
    QTemporaryDir folder;
    const QString contents = folder.filePath("Demo.app/Contents");
    QDir().mkpath(contents + "/MacOS");
    QDir().mkpath(contents + "/_CodeSignature");
    const QByteArray infoPlist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
        "<string>Demo</string></dict></plist>";
    writeFile(contents + "/Info.plist", infoPlist);
    linkMachO(contents + "/MacOS", "Demo");
    const QString app = folder.filePath("Demo.app");
    // prlimit sets the limit for the child process alone, so this test program keeps its own
    // memory. 1073741824 bytes is 1024 x 1024 x 1024, one gigabyte. The bundle is added as the
    // last argument of every call.
    const auto limited = [&](const QStringList& arguments) {
        const auto result = run(QStringLiteral("prlimit"),
                                QStringList{"--as=1073741824", toolPath(QStringLiteral("codesign"))} +
                                    arguments + QStringList{app});
        return Output{result.status, QString::fromUtf8(result.out + result.err)};
    };
    // If the limit were too tight for ordinary work, every refusal below would succeed for the
    // wrong reason. The good bundle is therefore verified under the same limit first.
    ASSERT_EQ(limited({"--verify"}).status, 0) << limited({"--verify"}).text.toStdString();

    for (const auto& sample : test::HostilePropertyLists::refusedByEveryReader()) {
        SCOPED_TRACE(sample.what);
        writeFile(contents + "/Info.plist", sample.bytes);
        const Output described = limited({"-dvvv"});
        EXPECT_EQ(described.status, 1);
        // Which code the bundle holds is unknown, not unsigned: callers take "not signed at all"
        // for code without a signature.
        EXPECT_TRUE(described.text.contains("Info.plist could not be read")) << described.text.toStdString();
        EXPECT_FALSE(described.text.contains("not signed at all"));
        EXPECT_EQ(limited({"--verify"}).status, 1);

        // The good Info.plist has to return before the seal is tried, or the bundle would be
        // refused for its Info.plist and the seal would never matter. The bad seal stays behind
        // for the next round, whose description must still name Info.plist as the cause.
        writeFile(contents + "/Info.plist", infoPlist);
        writeFile(contents + "/_CodeSignature/CodeResources", sample.bytes);
        // Describing and verifying treat an unreadable seal differently. The description still
        // succeeds and shows no sealed resources, while the verification fails.
        const Output withSeal = limited({"-dvvv"});
        EXPECT_EQ(withSeal.status, 0);
        EXPECT_TRUE(withSeal.text.contains("Sealed Resources=none")) << withSeal.text.toStdString();
        const Output verified = limited({"--verify"});
        EXPECT_EQ(verified.status, 1);
        EXPECT_TRUE(verified.text.contains("a sealed resource is missing or invalid"))
            << verified.text.toStdString();
    }

    // The last round of the loop left the good Info.plist in place, so this seal is the only bad
    // part of the bundle.
    writeFile(contents + "/_CodeSignature/CodeResources",
              test::HostilePropertyLists::dictionaryNamedManyTimes(200000, 100000, true));
    const Output verified = limited({"--verify"});
    EXPECT_EQ(verified.status, 1);
    EXPECT_TRUE(verified.text.contains("a sealed resource is missing or invalid"))
        << verified.text.toStdString();
}

// GoogleTest builds a new fixture object for each test, so every test owns its certificates and
// its signed image and may damage the image without affecting the others. The temporary folder is
// removed together with the object.
class CodesignDiskImage : public ::testing::Test {
protected:
    void SetUp() override {
        m_certificates = test::makeCertificates(m_folder.filePath("certificates"));
        platform::udif::test::TestDisk disk = platform::udif::test::makeTestDisk(m_folder.path());
        m_image = m_folder.filePath("signed.dmg");
        platform::udif::test::writeImage(disk, platform::udif::ImageFormat::UDZO, m_image);
        QString why;
        // The image must exist before this call, which signs the file in place. The third argument
        // asks for a stapled ticket; false leaves it out, and the stapler test relies on that. A
        // fatal failure here makes GoogleTest skip the body of the test.
        ASSERT_TRUE(test::signDiskImage(m_image, m_certificates, false, &why)) << why.toStdString();
    }
    QTemporaryDir m_folder;
    test::Certificates m_certificates;
    QString m_image;
};

TEST_F(CodesignDiskImage, ASignatureMadeByOpenSSLIsDescribedAndVerified) {
    const Output described = codesign({"-dvvv", m_image});
    EXPECT_EQ(described.status, 0) << described.text.toStdString();
    EXPECT_TRUE(described.text.contains("Format=disk image\n"));
    EXPECT_TRUE(described.text.contains("Identifier=Demo\n"));
    EXPECT_TRUE(described.text.contains("Page size=none\n"));
    // The chain as the signature carries it, leaf first.
    EXPECT_TRUE(described.text.contains("Authority=" + m_certificates.leafName +
                                        "\nAuthority=" + m_certificates.caName + "\n"))
        << described.text.toStdString();
    EXPECT_FALSE(described.text.contains("Signature=adhoc"));
    // No timestamp token: no Timestamp line.
    EXPECT_FALSE(described.text.contains("Timestamp="));

    const Output verified = codesign({"--verify", "--strict", "--verbose=2", m_image});
    EXPECT_EQ(verified.status, 0) << verified.text.toStdString();
    EXPECT_TRUE(verified.text.contains("valid on disk"));
    // The chain ends at a certificate made for this test, so it cannot lead to Apple's root. The
    // image still counts as valid on disk, and the tool says separately which part of the question
    // it left open.
    EXPECT_TRUE(verified.text.contains("certificate chain up to Apple's root was not checked"));

    // The signature lies outside the data fork: the image's own checksums still hold.
    EXPECT_EQ(run(toolPath("hdiutil"), {"verify", m_image}).status, 0);
}

TEST_F(CodesignDiskImage, AFlippedByteAnywhereFailsTheVerification) {
    // The layout is read while the image is still whole, since the offsets in the table depend on
    // it.
    const test::SignedImageLayout layout = test::signedImageLayout(m_image);
    // The offsets cover the image from front to back. The trailer is the last 512 bytes, so the
    // last entry is byte 20 of the trailer: in a file of 10,000 bytes that is offset 9,508.
    const struct {
        const char* where;
        qint64 offset;
    } places[] = {
        {"image data", 1000},
        {"code directory", layout.codeDirectoryOffset + 60},
        {"CMS signature", layout.cmsOffset + layout.cmsLength - 20},
        {"trailer", QFileInfo(m_image).size() - 512 + 20},
    };
    const QByteArray original = readFile(m_image);
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        // The original goes back before each flip, so every round has exactly one changed byte and
        // a failure belongs to the place named in the trace.
        writeFile(m_image, original);
        flipByte(m_image, place.offset);
        const Output verified = codesign({"--verify", "--strict", "--verbose=2", m_image});
        EXPECT_EQ(verified.status, 1) << verified.text.toStdString();
        EXPECT_FALSE(verified.text.contains("valid on disk"));
    }
}

// The signature must fill the room up to the trailer exactly, as the trailer and the superblob
// both state its length: bytes between them are not covered by any hash.
TEST_F(CodesignDiskImage, BytesBetweenTheSignatureAndTheTrailerFailTheVerification) {
    const QByteArray original = readFile(m_image);
    const qsizetype trailerAt = original.size() - platform::udif::ImageTrailer::kSize;
    for (const bool trailerCountsThem : {false, true}) {
        SCOPED_TRACE(trailerCountsThem ? "counted by the trailer" : "not counted");
        QByteArray trailer = original.mid(trailerAt);
        if (trailerCountsThem) {
            // Offset 304 of the trailer holds the signature's length as a big-endian 64-bit
            // number. With a length of 9,000 the trailer now says 9,016 while the superblob still
            // says 9,000. In the other round both keep saying 9,000, and the 16 bytes belong to
            // neither.
            const uint64_t length = binary::loadBE64(trailer.constData() + 304);
            binary::storeBE64(trailer.data() + 304, length + 16);
        }
        writeFile(m_image, original.left(trailerAt) + QByteArray(16, '\0') + trailer);
        const Output verified = codesign({"--verify", "--strict", m_image});
        EXPECT_EQ(verified.status, 1) << verified.text.toStdString();
    }
}

// A disk image's signature binds its trailer in special slot 6; one without it is not valid.
TEST_F(CodesignDiskImage, ASignatureThatDoesNotBindTheTrailerIsInvalid) {
    // Cuts the signature out by joining everything before its offset to the old trailer. The
    // trailer is carried over as it is, with the fields that described the removed signature.
    const QByteArray unsignedImage = [&]() -> QByteArray {
        const QByteArray signedImage = readFile(m_image);
        const platform::udif::ImageTrailer trailer =
            platform::udif::ImageTrailer::decode(signedImage.right(platform::udif::ImageTrailer::kSize));
        return signedImage.left(qsizetype(trailer.codeSignatureOffset)) +
               signedImage.right(platform::udif::ImageTrailer::kSize);
    }();
    for (const test::TrailerSlot slot : {test::TrailerSlot::Missing, test::TrailerSlot::Zero}) {
        SCOPED_TRACE(slot == test::TrailerSlot::Missing ? "missing" : "zero");
        // Each round signs the unsigned bytes again; otherwise the second signature would be added
        // to an image that already has one.
        writeFile(m_image, unsignedImage);
        QString why;
        // Certificates and signing routine are the same as in the fixture, whose image verifies.
        // The trailer's slot is the only difference, so it alone explains the failure.
        ASSERT_TRUE(test::signDiskImage(m_image, m_certificates, false, &why, test::Timestamp::None, slot))
            << why.toStdString();
        EXPECT_EQ(codesign({"--verify", "--strict", m_image}).status, 1);
    }
}

TEST_F(CodesignDiskImage, TheStaplerFindsATicketOnlyWhereOneIsStapled) {
    // Status 65 stands for every stapler failure in this test: no ticket, a malformed one, or a
    // ticket service that cannot be reached. The message is what tells the first case apart.
    const auto unstapled = run(toolPath("xcrun"), {"stapler", "validate", m_image});
    EXPECT_EQ(unstapled.status, 65);
    EXPECT_TRUE(unstapled.err.contains("does not have a ticket stapled to it"));

    platform::udif::test::TestDisk disk = platform::udif::test::makeTestDisk(m_folder.path());
    const QString stapled = m_folder.filePath("stapled.dmg");
    platform::udif::test::writeImage(disk, platform::udif::ImageFormat::UDZO, stapled);
    QString why;
    ASSERT_TRUE(test::signDiskImage(stapled, m_certificates, true, &why)) << why.toStdString();
    EXPECT_EQ(run(toolPath("xcrun"), {"stapler", "validate", stapled}).status, 0);
    // The ticket is not part of what the signature covers.
    EXPECT_EQ(codesign({"--verify", "--strict", stapled}).status, 0);
    {
        // A ticket kept raw, without its BlobWrapper header, is a malformed superblob.
        const QByteArray wrapped = readFile(stapled);
        const QByteArray ticket(test::kStapledTicket);
        // The wrapper's header is 8 bytes, a 4-byte magic and a 4-byte length, so a ticket found
        // at 5,000 has its blob at 4,992. If the ticket were not found, -1 - 8 would give -9,
        // which the next assertion catches.
        const qsizetype at = wrapped.indexOf(ticket) - 8;
        ASSERT_GE(at, 0);
        ASSERT_EQ(wrapped.mid(at, 4), QByteArray::fromHex("fade0b01"));
        const QString raw = m_folder.filePath("raw.dmg");
        // The header and ticket are replaced by the ticket and 8 filler bytes, which is the same
        // total length. Every offset in the superblob and the trailer stays right, so the lost
        // header is the only damage.
        writeFile(
            raw, QByteArray(wrapped).replace(at, 8 + ticket.size(), QByteArray(ticket + QByteArray(8, 'x'))));
        EXPECT_EQ(codesign({"--verify", "--strict", raw}).status, 1);
        EXPECT_EQ(run(toolPath("xcrun"), {"stapler", "validate", raw}).status, 65);
    }
    // Stapling itself needs the ticket service; with none to reach, the image stays as it was.
    const QByteArray before = readFile(stapled);
    // The child inherits this variable, so it must be set before the tool starts. It points to a
    // port on this machine where no ticket service is expected to answer.
    test::ScopedEnvironment unreachable("VANTLE_TICKET_URL", QStringLiteral("http://127.0.0.1:1/lookup"));
    const auto staple = run(toolPath("xcrun"), {"stapler", "staple", stapled});
    EXPECT_EQ(staple.status, 65);
    EXPECT_EQ(readFile(stapled), before);
}

// A timestamp is shown only from a token whose signature holds and which stamps this signature.
TEST_F(CodesignDiskImage, ATimestampIsShownOnlyWhenItsTokenStampsThisSignature) {
    platform::udif::test::TestDisk disk = platform::udif::test::makeTestDisk(m_folder.path());
    for (const auto timestamp : {test::Timestamp::OfThisSignature, test::Timestamp::OfOtherBytes}) {
        const QString stamped = m_folder.filePath("stamped.dmg");
        // The image is written anew in each round under the same name, so the second signature
        // does not land on top of the first.
        platform::udif::test::writeImage(disk, platform::udif::ImageFormat::UDZO, stamped);
        QString why;
        ASSERT_TRUE(test::signDiskImage(stamped, m_certificates, false, &why, timestamp))
            << why.toStdString();
        const Output described = codesign({"-dvvv", stamped});
        // Two truth values are compared, so one expectation covers both rounds: the line must be
        // there for a token over this signature and must be missing for a token over other bytes.
        // The C locale gives English month names, as in "Jan 5, 2031".
        EXPECT_EQ(described.text.contains(
                      QStringLiteral("Timestamp=") +
                      QLocale::c().toString(QDate::currentDate(), QStringLiteral("MMM d, yyyy"))),
                  timestamp == test::Timestamp::OfThisSignature)
            << described.text.toStdString();
        // The token is an unsigned attribute: the signature holds either way.
        EXPECT_EQ(codesign({"--verify", "--strict", stamped}).status, 0);
    }
}

// Converting a signed image keeps its signature: the result no longer matches it and says so,
// instead of turning silently unsigned.
TEST_F(CodesignDiskImage, ConvertingCarriesTheSignatureThrough) {
    const QString converted = m_folder.filePath("converted.dmg");
    ASSERT_EQ(run(toolPath("hdiutil"), {"convert", m_image, "-format", "UDRO", "-o", converted}).status, 0);
    using platform::udif::ImageTrailer;
    // UDRO stores the data uncompressed, so the signature may lie at another offset in the result.
    // Each file is therefore cut by the offset in its own trailer, once the lengths are known to
    // agree.
    const ImageTrailer before = ImageTrailer::decode(readFile(m_image).right(ImageTrailer::kSize));
    const ImageTrailer after = ImageTrailer::decode(readFile(converted).right(ImageTrailer::kSize));
    ASSERT_EQ(after.codeSignatureLength, before.codeSignatureLength);
    EXPECT_EQ(
        readFile(converted).mid(qsizetype(after.codeSignatureOffset), qsizetype(after.codeSignatureLength)),
        readFile(m_image).mid(qsizetype(before.codeSignatureOffset), qsizetype(before.codeSignatureLength)));
    const Output verified = codesign({"--verify", "--strict", converted});
    EXPECT_EQ(verified.status, 1);
    EXPECT_FALSE(verified.text.contains("not signed at all")) << verified.text.toStdString();
    // The image's own checksums hold after the conversion. What no longer fits is the signature,
    // which was made over the bytes of the compressed image.
    EXPECT_EQ(run(toolPath("hdiutil"), {"verify", converted}).status, 0);
}

} // namespace
} // namespace vantle
