/*
 * Makes the disks that the image tests write, read back and compare, and runs the outside programs
 * they are checked with. A volume, either generated or taken from an xorriso hybrid, is wrapped in
 * a GUID partition layout and saved as disk.raw, while the returned TestDisk keeps the volume's
 * bytes and the layout for later comparison. Random content uses fixed seeds, so the generated
 * bytes are the same on every run.
 */
#include "TestDisk.h"

#include "Platform/UDIF/GUIDPartitionLayout.h"
#include "Platform/UDIF/PartitionMap.h"
#include "Platform/UDIF/RawFile.h"
#include "Platform/UDIF/UDIFWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace vantle::platform::udif::test {

// A file that cannot be opened marks the test as failed and gives empty bytes, and the caller goes
// on.
QByteArray readFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Creates missing parent folders and replaces what the file held. A failed assertion leaves this
// function only, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

namespace {

TestDisk diskAround(const QString& folder, QByteArray volume) {
    TestDisk disk;
    const GUIDPartitionLayout layout(uint64_t(volume.size()));
    // The layout may ask for more bytes than were given. The volume is padded before it is kept in
    // the TestDisk, so the kept bytes equal those of the partition.
    volume.resize(qsizetype(layout.volumeBytes()), '\0');
    disk.volume = volume;
    disk.volumeOffset = layout.volumeOffset();
    disk.layout = layout.entries();
    disk.rawPath = folder + QStringLiteral("/disk.raw");
    // Starts as zeros, so what the head, volume and tail do not cover stays zero.
    QByteArray raw(qsizetype(layout.diskBytes()), '\0');
    const QByteArray head = layout.head();
    memcpy(raw.data(), head.constData(), size_t(head.size()));
    memcpy(raw.data() + layout.volumeOffset(), volume.constData(), size_t(volume.size()));
    const QByteArray tail = layout.tail();
    memcpy(raw.data() + layout.tailOffset(), tail.constData(), size_t(tail.size()));
    writeFile(disk.rawPath, raw);
    return disk;
}

} // namespace

TestDisk makeHFSTestDisk(const QString& folder) {
    const QString tree = folder + QStringLiteral("/tree");
    QDir().mkpath(tree + QStringLiteral("/Sub Folder"));
    QByteArray text;
    for (int i = 0; i < 20000; ++i)
        text += "A line of text that compresses well, number " + QByteArray::number(i) + '\n';
    writeFile(tree + QStringLiteral("/ReadMe.txt"), text);
    // 3 << 19 is 1572864 bytes, or 1.5 MiB, and divides evenly into the 393216 words filled below.
    QByteArray noise(3 << 19, '\0');
    QRandomGenerator generator(11);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(tree + QStringLiteral("/Sub Folder/noise.bin"), noise);
    // The target is relative, so the link also holds inside the volume.
    QFile::link(QStringLiteral("ReadMe.txt"), tree + QStringLiteral("/link"));
    const QString iso = folder + QStringLiteral("/hybrid.iso");
    const auto made =
        run(QStringLiteral("xorriso"),
            {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-hfsplus"),
             QStringLiteral("-V"), QStringLiteral("Test Volume"), QStringLiteral("-o"), iso, tree});
    EXPECT_EQ(made.status, 0) << made.err.toStdString();
    // The hybrid holds an Apple partition map; its Apple_HFS partition is a volume on its own.
    RawFile hybrid(iso);
    const auto volume = PartitionMap::hfsVolume(hybrid);
    EXPECT_TRUE(volume.has_value());
    // Without a volume the bytes stay empty and the read is skipped, so a failed expectation above
    // does not lead to reading through an empty optional.
    QByteArray bytes(qsizetype(volume ? volume->length : 0), '\0');
    if (volume)
        hybrid.read(volume->offset, bytes.data(), size_t(bytes.size()));
    TestDisk disk = diskAround(folder, bytes);
    disk.sourceTree = tree;
    return disk;
}

TestDisk makeTestDisk(const QString& folder, uint64_t volumeBytes) {
    // Rounds up to whole blocks of 4096 bytes: 5000 becomes 8192, while the default size is
    // already a multiple and stays.
    QByteArray volume(qsizetype((volumeBytes + 4095) / 4096 * 4096), '\0');
    QRandomGenerator noise(7);
    const qsizetype third = volume.size() / 3;
    for (qsizetype at = 0; at < third;) {
        const QByteArray line = QByteArray("Vantle test volume, line ") + QByteArray::number(at) + '\n';
        // Cuts the last line so that the text ends exactly at the first third.
        const qsizetype n = std::min(line.size(), third - at);
        memcpy(volume.data() + at, line.constData(), size_t(n));
        at += n;
    }
    // Noise is limited to 1 MiB so that zeros remain after it. With the default size a third is
    // 1751722 bytes, which leaves 703146 zeros before the last third. A volume whose third is 1
    // MiB or less has almost no zeros there.
    for (qsizetype at = third; at + 4 <= std::min<qsizetype>(2 * third, third + (1 << 20)); at += 4)
        *reinterpret_cast<quint32*>(volume.data() + at) = noise.generate();
    // The middle stays zero; the tail is text again.
    for (qsizetype at = 2 * third; at < volume.size(); ++at)
        volume[at] = char('a' + (at % 23));
    return diskAround(folder, volume);
}

void writeImage(const TestDisk& disk, ImageFormat format, const QString& path, int zlibLevel) {
    RawFile source(disk.rawPath);
    WriteOptions options;
    options.format = format;
    options.zlibLevel = zlibLevel;
    UDIFWriter::write(source, disk.layout, path, options);
}

ProcessResult run(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    QProcess process;
    // A program that asks a question meets the end of its input instead of waiting for an answer.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    ProcessResult result;
    // A program that has not started within ten seconds leaves the status at -1 and both outputs
    // empty. One that crashes also gets -1, but keeps what it printed.
    if (!process.waitForStarted(10000))
        return result;
    process.waitForFinished(300000);
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Climbs from the test binary's folder towards the root and takes the first match. If there is
// none, the bare name is returned, which QProcess looks up on the PATH.
QString toolPath(const QString& name) {
    // Test binaries live in build/tests/...; the tools in build/libexec/vantle.
    QDir dir(QCoreApplication::applicationDirPath());
    while (!dir.isRoot()) {
        const QString candidate = dir.filePath(QStringLiteral("libexec/vantle/") + name);
        if (QFile::exists(candidate))
            return candidate;
        dir.cdUp();
    }
    return name;
}

} // namespace vantle::platform::udif::test
