#include "DMGEngine/MoveIntoPlace.h"

#include "DMGEngine/BuildError.h"
#include "DMGEngine/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantle {
namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

dev_t deviceOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : 0;
}

TEST(MoveIntoPlace, PutsTheImageInPlaceOnThisOrAnotherFileSystemAndKeepsAFileThatAppeared) {
    QTemporaryDir work;
    // Memory-backed, so on another device than the temporary folder on most machines.
    QTemporaryDir otherDevice(QStringLiteral("/dev/shm/vantle-move-XXXXXX"));
    QTemporaryDir sameDevice;
    QList<std::pair<const char*, QString>> destinations{{"same file system", sameDevice.path()}};
    if (otherDevice.isValid() && deviceOf(otherDevice.path()) != deviceOf(work.path()))
        destinations.append({"another file system", otherDevice.path()});

    const struct {
        const char* rule;
        bool existing;
        bool replace;
        bool refused;
    } cases[] = {
        {"a new file", false, false, false},
        {"an existing file replaced", true, true, false},
        {"an existing file kept when replacing is not allowed", true, false, true},
    };
    for (const auto& [where, folder] : destinations) {
        for (const auto& c : cases) {
            SCOPED_TRACE(
                QStringLiteral("%1: %2").arg(QLatin1String(where), QLatin1String(c.rule)).toStdString());
            const QString source = work.filePath(QStringLiteral("final.dmg"));
            const QString destination = folder + QStringLiteral("/Foo.dmg");
            QFile::remove(destination);
            write(source, QByteArray(3 * 1024 * 1024, 'i'));
            if (c.existing)
                write(destination, "theirs");

            bool refused = false;
            try {
                DMGBuilder::moveIntoPlace(source, destination, c.replace);
            } catch (const BuildError& error) {
                refused = error.kind() == BuildError::Kind::outputExists &&
                          error.payload() == QStringLiteral("Foo.dmg");
            }

            EXPECT_EQ(refused, c.refused);
            EXPECT_EQ(contents(destination),
                      c.refused ? QByteArray("theirs") : QByteArray(3 * 1024 * 1024, 'i'));
            EXPECT_EQ(QFile::exists(source), c.refused)
                << "the image stays in the work folder only when refused";
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("Foo.dmg")})
                << "no partial copy is left beside it";
        }
    }
}

TEST(MoveIntoPlace, AFolderInTheWayFailsAndStaysAsItWas) {
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("final.dmg"));
    const QString destination = work.filePath(QStringLiteral("Out/Foo.dmg"));
    write(source, "image");
    QDir().mkpath(destination + QStringLiteral("/inside"));

    EXPECT_ANY_THROW(DMGBuilder::moveIntoPlace(source, destination, true));
    EXPECT_TRUE(QFileInfo(destination + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(contents(source), QByteArray("image"));
}

} // namespace
} // namespace vantle
