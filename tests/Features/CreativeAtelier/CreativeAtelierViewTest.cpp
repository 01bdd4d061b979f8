#include "Features/CreativeAtelier/CreativeAtelierView.h"

#include "AppBannerFixture.h"
#include "DesignSystem/Appearance.h"
#include "Features/CreativeAtelier/QuickLookPreview.h"
#include "Features/Exporting/PreviewFolder.h"
#include "Platform/UserDefaults.h"
#include "Support/ScopedEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::BannerFixture;

TEST(CreativeAtelierView, TheBannerShowsOnlyWhileTheAppIsMissing) {
    BannerFixture f;
    CreativeAtelierView screen(f.editor, f.workspace, f.defaults, f.quickLooks, f.workers);
    screen.resize(1200, 800);
    screen.show();
    EXPECT_TRUE(screen.banner()->isVisible());
    const QString path = f.bundle("Tool.app");
    f.choose(*screen.banner(), path);
    EXPECT_FALSE(screen.banner()->isVisible());
    f.editor.change(QStringLiteral("Move"),
                    [](DMGProject& p) { p.app->path = QStringLiteral("/nowhere/Tool.app"); });
    EXPECT_TRUE(screen.banner()->isVisible());
    EXPECT_TRUE(screen.banner()->isMissing());
}

// An inspector that needs more than its column's own minimum widens the page's minimum and gets
// its room at it, rather than being clipped.
TEST(CreativeAtelierView, AWideInspectorWidensThePagesMinimum) {
    BannerFixture f;
    CreativeAtelierView screen(f.editor, f.workspace, f.defaults, f.quickLooks, f.workers);
    const int narrowest = screen.minimumSizeHint().width();
    auto* inspector = new QWidget;
    inspector->setMinimumWidth(400); // the column's own minimum is 260
    screen.setInspector(inspector);
    QApplication::processEvents(); // the column's layout request
    EXPECT_EQ(screen.minimumSizeHint().width(), narrowest + 140);
    screen.resize(screen.minimumSizeHint().width(), 700);
    screen.show();
    QApplication::processEvents();
    const QWidget* column = screen.findChild<QWidget*>(QStringLiteral("inspectorColumn"));
    ASSERT_TRUE(column);
    EXPECT_GE(column->width(), 400) << "the inspector is clipped";
}

TEST(CreativeAtelierView, ImportingAPictureAddsALayerAndABadFileNothing) {
    BannerFixture f;
    CreativeAtelierView screen(f.editor, f.workspace, f.defaults, f.quickLooks, f.workers);
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString good = f.folder.filePath(QStringLiteral("Logo.png"));
    ASSERT_TRUE(image.save(good));
    const QString bad = f.folder.filePath(QStringLiteral("Fake.png"));
    ASSERT_TRUE(test::writeFile(bad, "just text"));
    for (const QString& path : {bad, good}) {
        screen.setPictureChooser([path](QWidget*) { return std::optional<QString>(path); });
        QSignalSpy finished(&screen, &CreativeAtelierView::imageImportFinished);
        screen.importImage();
        ASSERT_TRUE(finished.wait(10000));
    }
    ASSERT_EQ(f.project.layers.size(), 1);
    EXPECT_EQ(f.layer(0).name, QStringLiteral("Logo"));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Add Image")});
    EXPECT_TRUE(screen.hasLayerSelection());
    f.editor.undo(); // the selection still names the removed layer: the commands stay enabled
    EXPECT_TRUE(screen.hasLayerSelection());
}

// The page publishes its own commands for the window's menus: they follow its selection, act on
// the project through it, and do nothing once the page is gone.
TEST(CreativeAtelierView, ItsCanvasActionsFollowTheSelectionAndEndWithThePage) {
    BannerFixture f;
    const QUuid layer = f.addLayer({10, 10, 40, 30});
    auto* screen = new CreativeAtelierView(f.editor, f.workspace, f.defaults);
    EXPECT_FALSE(screen->canvasActions().hasLayerSelection);

    QSignalSpy changed(screen, &CreativeAtelierView::canvasActionsChanged);
    f.workspace.setCanvasSelection(CanvasSelection::layer(layer));
    EXPECT_EQ(changed.count(), 1);
    const CanvasActions actions = screen->canvasActions();
    EXPECT_TRUE(actions.hasLayerSelection);
    actions.duplicate();
    EXPECT_EQ(f.project.layers.size(), 2);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Duplicate Layer")});

    delete screen;
    actions.duplicate();
    actions.delete_();
    actions.move(+1);
    EXPECT_EQ(f.project.layers.size(), 2) << "a command of a page that is gone changed the project";
}

// Answers the file dialog the page opens once it shows: notes the folder it starts in, then picks
// `path` or, with none, cancels.
void answerFileDialog(QString& startFolder, const QString& path) {
    QTimer::singleShot(0, [&startFolder, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        startFolder = dialog->directory().absolutePath();
        if (path.isEmpty())
            return dialog->reject();
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept"); // protected in QFileDialog, a slot all the same
    });
}

TEST(CreativeAtelierView, ImportImageStartsInAndRemembersThePagesPictureFolder) {
    BannerFixture f;
    CreativeAtelierView screen(f.editor, f.workspace, f.defaults, f.quickLooks, f.workers);
    const QString key = QString::fromLatin1(platform::UserDefaultKeys::lastPictureFolder);
    QTemporaryDir before;
    QTemporaryDir chosen;
    f.defaults.setValue(key, before.path());
    QString startFolder;
    answerFileDialog(startFolder, {});
    screen.importImage();
    EXPECT_EQ(startFolder.toStdString(), QDir(before.path()).absolutePath().toStdString());

    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString picture = QDir(chosen.path()).filePath(QStringLiteral("Logo.png"));
    ASSERT_TRUE(image.save(picture));
    QSignalSpy finished(&screen, &CreativeAtelierView::imageImportFinished);
    answerFileDialog(startFolder, picture);
    screen.importImage();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(QDir(f.defaults.stringValue(key)).absolutePath().toStdString(),
              QDir(chosen.path()).absolutePath().toStdString());
}

TEST(CreativeAtelierView, QuickLookWritesAPreviewHoweverLongTheProjectsName) {
    QTemporaryDir temporary;
    const test::ScopedEnvironment tmp("TMPDIR", temporary.path());
    for (const QString& name : {QString(300, u'x'), QString(200, u'é')}) {
        BannerFixture f;
        f.project.name = name;
        CreativeAtelierView screen(f.editor, f.workspace, f.defaults, f.quickLooks, f.workers);
        QSignalSpy finished(&screen, &CreativeAtelierView::quickLookFinished);
        screen.quickLook();
        ASSERT_TRUE(finished.wait(20000));
        ASSERT_TRUE(screen.quickLookWindow())
            << "no preview for a name of " << name.toUtf8().size() << " bytes";
        const QFileInfo file(screen.quickLookWindow()->file());
        EXPECT_TRUE(file.isFile());
        EXPECT_LE(file.fileName().toUtf8().size(), 255);
        EXPECT_TRUE(file.fileName().startsWith(name.left(100)));
        EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(" Preview.png")));
        screen.quickLookWindow()->close();
    }
}

// The darkest and the lightest grey level in an area of a picture.
std::pair<int, int> greyRange(const QImage& image, const QRect& area) {
    int darkest = 255, lightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
    return {darkest, lightest};
}

TEST(CreativeAtelierView, QuickLookWritesATwiceSizePreviewInTheLightAppearanceNamedAfterTheProject) {
    QTemporaryDir temporary;
    const test::ScopedEnvironment tmp("TMPDIR", temporary.path());
    BannerFixture f;
    f.project.name = QStringLiteral("Demo/Beta");
    // A mid grey, on which Finder draws the names white in Dark Mode and near-black in Light Mode.
    f.project.background.fill = BackgroundFill::solid(RGBAColor{0.5, 0.5, 0.5, 1});
    f.project.applicationsItem = {{470, 190}, QStringLiteral("Applications")};
    // The canvas shows Finder dark, in an application that is dark itself.
    f.workspace.setPreviewDark(true);
    const Appearance::Mode appearance = Appearance::instance().mode();
    Appearance::instance().setMode(Appearance::Mode::dark);
    CreativeAtelierView screen(f.editor, f.workspace, f.defaults, f.quickLooks, f.workers);
    QSignalSpy finished(&screen, &CreativeAtelierView::quickLookFinished);
    screen.quickLook();
    ASSERT_TRUE(finished.wait(20000));
    Appearance::instance().setMode(appearance);
    ASSERT_TRUE(screen.quickLookWindow());
    const QString file = screen.quickLookWindow()->file();
    // A preview file of this run, which goes when the run ends.
    EXPECT_EQ(file, PreviewFolder::ofThisRun().value_or("?") + QStringLiteral("/Demo-Beta Preview.png"));
    QImage written(file);
    EXPECT_EQ(written.size(), QSize(1280, 800));
    EXPECT_EQ(written.dotsPerMeterX(), 5669);

    // The fill as stored, and the name under the 256-pixel icon at (940, 380) in Light Mode's
    // grey of a tenth: nothing lighter than the fill.
    EXPECT_NEAR(qGray(written.pixel(20, 20)), 128, 1);
    const QRect label(940 - 120, 380 + 128 + 18, 240, 40);
    const auto [darkest, lightest] = greyRange(written, label);
    EXPECT_LE(darkest, 40) << "a name is drawn";
    EXPECT_LE(lightest, 129) << "no white name";
    screen.quickLookWindow()->close();
}

// Waits until every Quick Look asked for has rendered on its thread and handed its result to its
// page, if that page is still there.
void finishQuickLooks(BannerFixture& f) {
    f.quickLooks.waitForDone();
    QCoreApplication::sendPostedEvents();
}

// Previews that stand for a long render: each waits until the test lets it go (failing after a
// while rather than hanging, should it ever run on the main thread) and records its thread.
struct SlowPreviews {
    explicit SlowPreviews(QThreadPool& workers) : pool(workers) {}
    QThreadPool& pool;
    QSemaphore allowed;
    std::atomic<QThread*> thread = nullptr;

    CreativeAtelierView::QuickLookWriter writer() {
        return [this](const DMGProject& project) -> std::optional<QuickLookPreview::Written> {
            thread = QThread::currentThread();
            if (!allowed.tryAcquire(1, 5000))
                return std::nullopt;
            QImage image(8, 6, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::darkCyan);
            return QuickLookPreview::Written{QStringLiteral("/previews/") + project.name, image};
        };
    }
    // The semaphore outlives every preview that waits on it.
    ~SlowPreviews() {
        allowed.release(100);
        pool.waitForDone();
    }
};

TEST(CreativeAtelierView, QuickLookRendersOnAWorkerAndTheNewestRequestWins) {
    BannerFixture f;
    SlowPreviews slow{f.quickLooks};
    CreativeAtelierView screen(f.editor, f.workspace, f.defaults, f.quickLooks, f.workers);
    screen.setQuickLookWriter(slow.writer());
    QSignalSpy finished(&screen, &CreativeAtelierView::quickLookFinished);
    f.project.name = QStringLiteral("First");
    screen.quickLook();
    f.project.name = QStringLiteral("Second");
    screen.quickLook();
    QTest::qWait(50); // the event loop runs while both render
    EXPECT_FALSE(screen.quickLookWindow());

    slow.allowed.release(2);
    ASSERT_TRUE(finished.wait(10000));
    finishQuickLooks(f);
    EXPECT_EQ(finished.size(), 1) << "the older result is dropped";
    EXPECT_NE(slow.thread.load(), QThread::currentThread());
    ASSERT_TRUE(screen.quickLookWindow());
    EXPECT_EQ(screen.quickLookWindow()->file(), QStringLiteral("/previews/Second"));
    EXPECT_EQ(screen.quickLookWindow()->windowTitle(), QStringLiteral("Second"));
    screen.quickLookWindow()->close();
}

TEST(CreativeAtelierView, QuickLookClosesWithCtrlWAndEscape) {
    BannerFixture f;
    CreativeAtelierView screen(f.editor, f.workspace, f.defaults, f.quickLooks, f.workers);
    screen.setQuickLookWriter([](const DMGProject&) -> std::optional<QuickLookPreview::Written> {
        QImage image(8, 6, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkCyan);
        return QuickLookPreview::Written{QStringLiteral("/previews/Keys"), image};
    });
    for (const QKeyCombination key :
         {QKeyCombination(Qt::ControlModifier, Qt::Key_W), QKeyCombination(Qt::NoModifier, Qt::Key_Escape)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QSignalSpy finished(&screen, &CreativeAtelierView::quickLookFinished);
        screen.quickLook();
        ASSERT_TRUE(finished.wait(10000));
        QuickLookWindow* window = screen.quickLookWindow();
        ASSERT_TRUE(window && window->isVisible());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(window->isVisible());
    }
}

TEST(CreativeAtelierView, APageClosedWhileQuickLookRendersShowsNothing) {
    BannerFixture f;
    SlowPreviews slow{f.quickLooks};
    auto* screen = new CreativeAtelierView(f.editor, f.workspace, f.defaults, f.quickLooks, f.workers);
    screen->setQuickLookWriter(slow.writer());
    screen->quickLook();
    delete screen;
    slow.allowed.release(1);
    finishQuickLooks(f);
    for (const QWidget* widget : QApplication::allWidgets())
        EXPECT_FALSE(qobject_cast<const QuickLookWindow*>(widget));
}

} // namespace
} // namespace vantle
