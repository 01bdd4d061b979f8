#pragma once

#include "Application/AppFixture.h"
#include "Persistence/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {

// Every test starts with an empty picture library: the tests of this binary share one HOME, and
// one test's pictures must not show up in the next. A base, so it runs before the application
// reads the library's index.
struct EmptyPictureLibrary {
    EmptyPictureLibrary() { QDir(AppFolders::sub(QStringLiteral("Assets"))).removeRecursively(); }
};

// The application with an empty picture library, and a folder of files to import.
struct LibraryWindows : ::testing::Test, EmptyPictureLibrary, AppFixture {
    QTemporaryDir sources;

    // A PNG picture of the given size.
    QString picture(const QString& name, int width = 40, int height = 30) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString path = sources.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString textFile(const QString& name) {
        const QString path = sources.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        return path;
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    AssetLibrary& library() { return app.services().assets(); }

    template <typename Page> Page& show(MainWindow& window, SidebarItem item) {
        window.workspace().setSelection(item);
        auto* page = qobject_cast<Page*>(window.page());
        EXPECT_TRUE(page);
        return *page;
    }
};

} // namespace vantle
