#include "Features/Validation/DiskImageDrop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantle {
namespace {

TEST(DiskImageDrop, TakesTheFirstLocalDiskImageFileInTheDropsOrder) {
    QTemporaryDir folder;
    const auto file = [&](const QString& name) {
        QFile f(folder.filePath(name));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    };
    const QString lower = file("a.dmg");
    const QString upper = file("B.DMG");
    const QString text = file("notes.txt");
    const QString fifo = folder.filePath("pipe.dmg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folderNamedDMG = folder.filePath("folder.dmg");
    QDir().mkpath(folderNamedDMG);
    const QString missing = folder.filePath("gone.dmg");
    const QUrl remote(QStringLiteral("https://example.com/a.dmg"));
    const auto local = &QUrl::fromLocalFile;

    const struct {
        const char* name;
        QList<QUrl> urls;
        std::optional<QString> taken;
    } cases[] = {
        {".dmg", {local(lower)}, lower},
        {".DMG in capitals", {local(upper)}, upper},
        {"only a text file", {local(text)}, std::nullopt},
        {"a non-local URL", {remote}, std::nullopt},
        {"a FIFO named .dmg is never opened", {local(fifo)}, std::nullopt},
        {"a folder named .dmg", {local(folderNamedDMG)}, std::nullopt},
        {"the first image after others",
         {local(text), remote, local(fifo), local(upper), local(lower)},
         upper},
        {"a file that is gone is the validator's to report", {local(missing)}, missing},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiskImageDrop::firstDiskImage(c.urls), c.taken);
    }
}

} // namespace
} // namespace vantle
