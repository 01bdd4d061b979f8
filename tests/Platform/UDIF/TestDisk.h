#pragma once

#include "Platform/UDIF/ImageFormat.h"
#include "Platform/UDIF/PartitionEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vantle::platform::udif::test {

// A raw disk with a GUID partition map around a stand-in volume whose bytes mix text (which
// compresses), noise (which does not) and a long run of zeros.
struct TestDisk {
    QString rawPath;
    QByteArray volume;
    uint64_t volumeOffset = 0;
    std::vector<PartitionEntry> layout;
    QString sourceTree; // for an HFS+ volume: the folder it was made from
};

TestDisk makeTestDisk(const QString& folder, uint64_t volumeBytes = (5u << 20) + 12288);
// The same around a real HFS+ volume made by xorriso from a small tree (text, 1.5 MiB of
// noise, a symbolic link), so readers that look inside the volume find files.
TestDisk makeHFSTestDisk(const QString& folder);
// Writes the disk as an image of `format` at `path` with our writer.
void writeImage(const TestDisk& disk, ImageFormat format, const QString& path, int zlibLevel = 1);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

struct ProcessResult {
    int status = -1;
    QByteArray out;
    QByteArray err;
};
// Runs a program with arguments, no shell; standard input is the null device.
ProcessResult run(const QString& program, const QStringList& arguments, const QString& workingFolder = {});
QString toolPath(const QString& name); // our tool programs in libexec/vantle

} // namespace vantle::platform::udif::test
