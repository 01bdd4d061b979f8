#include "Features/PictureLibrary/ImageLayerImport.h"

#include "AppBundle/AppBundleFixture.h"
#include "Features/Editing/EditingFixture.h"

#include <QImage>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace vantle {
namespace {

using Outcome = ImageLayerImport::Outcome;

// Imports of one window, each recording what became of it; the pool is the window's.
struct ImportFixture : test::EditingFixture {
    QObject requester;
    QList<std::optional<Outcome>> outcomes;
    QThreadPool workers;

    QString picture(const QString& name) {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    qsizetype start(const QString& path, const QString& name,
                    PictureFileRead::Reader read = &PictureFileRead::readChosenFile,
                    WorkspaceState* window = nullptr, QObject* asker = nullptr) {
        const qsizetype index = outcomes.size();
        outcomes.append(std::nullopt);
        ImageLayerImport::start(
            path, name, editor, window ? *window : workspace, asker ? *asker : requester,
            [this, index](Outcome outcome) { outcomes[index] = outcome; }, workers, std::move(read));
        return index;
    }
    bool waitFor(qsizetype index) {
        return QTest::qWaitFor([this, index] { return outcomes[index].has_value(); }, 10000);
    }
};

// Adding is additive: a second dropped picture does not cancel the first. The first import is
// held on its worker until the second has landed, and still lands after it. The reads run on
// workers, the layers are added on the GUI thread.
TEST(ImageLayerImport, EveryImportOfAWindowLandsAndReadsOnAWorker) {
    ImportFixture f;
    QSemaphore olderMayFinish;
    std::atomic<QThread*> readOn = nullptr;
    const auto slowRead = [&](const QString& path) {
        readOn = QThread::currentThread();
        olderMayFinish.tryAcquire(1, 5000);
        return PictureFileRead::readChosenFile(path);
    };
    const qsizetype older = f.start(f.picture("Older.png"), QStringLiteral("Older"), slowRead);
    const qsizetype newer = f.start(f.picture("Newer.png"), QStringLiteral("Newer"));
    ASSERT_TRUE(f.waitFor(newer));
    EXPECT_EQ(f.outcomes[newer], Outcome::added);
    olderMayFinish.release();
    ASSERT_TRUE(f.waitFor(older));
    EXPECT_EQ(f.outcomes[older], Outcome::added);
    EXPECT_NE(readOn.load(), QThread::currentThread());
    ASSERT_EQ(f.project.layers.size(), 2);
    EXPECT_EQ(f.layer(0).name, QStringLiteral("Newer"));
    EXPECT_EQ(f.layer(1).name, QStringLiteral("Older"));
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Add Image"), QStringLiteral("Add Image")}));
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(f.layer(1).id));
}

TEST(ImageLayerImport, AFileThatIsNoPictureAddsNothing) {
    ImportFixture f;
    const QString text = f.folder.filePath(QStringLiteral("Notes.png"));
    ASSERT_TRUE(test::writeFile(text, "not a picture"));
    const QString missing = f.folder.filePath(QStringLiteral("Missing.png"));
    for (const QString& path : {text, missing}) {
        const qsizetype index = f.start(path, QStringLiteral("Notes"));
        ASSERT_TRUE(f.waitFor(index));
        EXPECT_EQ(f.outcomes[index], Outcome::notAPicture) << path.toStdString();
    }
    // A reader that throws on its worker is a picture that could not be read.
    const qsizetype failing =
        f.start(f.picture("Logo.png"), QStringLiteral("Logo"),
                [](const QString&) -> std::optional<QByteArray> { throw std::bad_alloc(); });
    ASSERT_TRUE(f.waitFor(failing));
    EXPECT_EQ(f.outcomes[failing], Outcome::notAPicture);
    EXPECT_TRUE(f.project.layers.isEmpty());
    EXPECT_TRUE(f.steps().isEmpty());
}

// The layer belongs to the window: a page closed mid-read still gets it, and only its message is
// skipped. A window whose workspace is gone gets no step.
TEST(ImageLayerImport, APageGoneStillGetsTheLayerAndAWindowGoneGetsNoStep) {
    ImportFixture f;
    auto requester = std::make_unique<QObject>();
    const qsizetype unheard = f.start(f.picture("Logo.png"), QStringLiteral("Logo"),
                                      &PictureFileRead::readChosenFile, nullptr, requester.get());
    requester.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.project.layers.size() == 1; }, 10000));
    EXPECT_EQ(f.layer(0).name, QStringLiteral("Logo"));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Add Image")});
    QTest::qWait(20);
    EXPECT_FALSE(f.outcomes[unheard].has_value());

    auto window = std::make_unique<WorkspaceState>(SidebarItem::atelier);
    const qsizetype closed = f.start(f.picture("Logo.png"), QStringLiteral("Logo"),
                                     &PictureFileRead::readChosenFile, window.get());
    window.reset();
    ASSERT_TRUE(f.waitFor(closed));
    EXPECT_EQ(f.outcomes[closed], Outcome::dropped);
    EXPECT_EQ(f.project.layers.size(), 1);
    EXPECT_EQ(f.steps().size(), 1);
}

} // namespace
} // namespace vantle
