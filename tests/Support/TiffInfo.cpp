#include "Support/TiffInfo.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace vantle::test {

bool tiffinfoInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("tiffinfo")).isEmpty();
}

QStringList tiffinfoDirectories(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("tiffinfo"), {path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "tiffinfo failed on " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    QStringList directories =
        QString::fromUtf8(process.readAllStandardOutput()).split(QStringLiteral("TIFF Directory at offset"));
    directories.removeFirst(); // what stands before the first directory
    return directories;
}

} // namespace vantle::test
