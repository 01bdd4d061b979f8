// The Finder preview over images built by the engine with our own tools.
#include "Features/Shell/FinderPreview/FinderPreview.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "DMGEngine/DMGBuilder.h"
#include "DMGEngine/Finder/AliasRecord.h"
#include "DMGEngine/Finder/DSStoreWriter.h"
#include "DMGEngine/Finder/FinderViewSettings.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/QtPrinters.h"
#include "Features/Export/DesignFixture.h"
#include "Features/Exporting/ExportPlanner.h"
#include "Features/Exporting/ExportSession.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"
#include "Features/Shell/FinderPreview/FinderPreviewWindow.h"
#include "Features/Shell/FinderPreview/FinderVolumeReader.h"
#include "SamplePictures.h"
#include "Support/PermissionsBind.h"
#include "Support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vantle {
namespace {

using test::waitUntil;

// Opens the image and keeps the window it shows, or the file handed to the desktop.
struct OpenedPreview {
    QPointer<FinderPreviewWindow> window;
    std::optional<QString> openedFile;

    void open(const QString& image, FinderPreviewMounts& mounts) {
        FinderPreview::Presenter presenter;
        presenter.showVolume = [this, &mounts](const FinderVolumeLayout& layout, const QStringList& points) {
            window = new FinderPreviewWindow(layout, points, mounts);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->show();
        };
        presenter.openFile = [this](const QString& file) { openedFile = file; };
        FinderPreview::open(image, mounts, presenter);
    }
    bool settled() const { return window || openedFile; }
};

bool allDetached(const FinderPreviewMounts& mounts) {
    return mounts.mountPoints().isEmpty() && !mounts.isDetaching();
}

QColor pixel(const QImage& image, double x, double y) {
    return image.pixelColor(int(x), int(y));
}

bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class FinderPreviewOfABuild : public ::testing::Test {
protected:
    void SetUp() override {
        app = test::makeSmallApp(root.path(), kIconColour);
        ASSERT_FALSE(app.isEmpty());
    }

    // Builds the design through a Finder-preview session into a new preview file.
    QString buildPreview(FinderPreviewMounts& mounts) {
        const std::optional<BuildRequest> planned =
            ExportPlanner::previewRequest(test::designedRequest(app, {}).project, app);
        EXPECT_TRUE(planned);
        if (!planned)
            return {};
        const BuildRequest& request = *planned;
        design = request.project;
        std::optional<BuildResult> built;
        ExportSession session(
            request, ExportSession::Purpose::finderPreview,
            [&](const BuildResult& result) { built = result; },
            mounts.releasingPreviews([](const BuildRequest& r, BuildEventStream& e,
                                        const CancellationToken& c) { return DMGBuilder::build(r, e, c); }));
        EXPECT_TRUE(
            waitUntil([&] { return built.has_value() || session.finishedAt(); }, std::chrono::minutes(2)));
        EXPECT_EQ(session.phase(), ExportSession::Phase::succeeded())
            << session.phase().message().toStdString();
        return built ? built->outputURL : QString();
    }

    // Opens the image and expects its window.
    static void show(const QString& image, FinderPreviewMounts& mounts, OpenedPreview& preview) {
        ASSERT_FALSE(image.isEmpty());
        preview.open(image, mounts);
        ASSERT_TRUE(waitUntil([&] { return preview.settled(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(preview.window) << "the image was handed to the desktop instead";
    }

    static inline const QColor kIconColour{200, 40, 90};
    QTemporaryDir root;
    // Preview files stay where the test's folder goes away with them.
    test::ScopedEnvironment temporaryFolder{"TMPDIR", root.path()};
    QString app;
    DMGProject design;
};

TEST_F(FinderPreviewOfABuild, LaysOutTheVolumeAsDesignedAndDetachesWhenClosed) {
    FinderPreviewMounts mounts;
    OpenedPreview preview;
    const QString image = buildPreview(mounts);
    ASSERT_NO_FATAL_FAILURE(show(image, mounts, preview));
    FinderPreviewWindow& window = *preview.window;
    const FinderVolumeLayout& layout = window.volumeLayout();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Foo"));
    EXPECT_TRUE(layout.hasLayout);
    EXPECT_TRUE(window.notice().isEmpty());
    EXPECT_EQ(layout.windowSize, QSizeF(560, 340));
    EXPECT_EQ(window.content()->size(), QSize(560, 340));
    EXPECT_EQ(layout.windowOrigin, QPointF(design.window.originX, design.window.originY));
    EXPECT_EQ(layout.iconSize, 96);
    EXPECT_EQ(layout.textSize, 13);

    // The picture the alias names, inside the volume, drawn at the window's size.
    ASSERT_TRUE(layout.backgroundPicture);
    EXPECT_TRUE(layout.backgroundPicture->endsWith(QStringLiteral("/.background/background.tiff")));
    EXPECT_TRUE(
        layout.backgroundPicture->startsWith(QFileInfo(window.mountPoints().first()).canonicalFilePath()));
    // The picture runs a little below the window, as the build renders it, and is clipped there.
    EXPECT_EQ(window.backgroundPointSize().width(), 560);
    EXPECT_GE(window.backgroundPointSize().height(), 340);
    BackgroundRenderer::Options options;
    options.scale = window.backgroundPicture().width() / 560.0;
    options.extraBottom = window.backgroundPointSize().height() - 340;
    const std::optional<QImage> designed = BackgroundRenderer::render(design, options);
    ASSERT_TRUE(designed);
    for (const QPointF at : {QPointF(10, 10), QPointF(280, 170), QPointF(550, 330)}) {
        const double s = options.scale;
        EXPECT_TRUE(near(pixel(window.backgroundPicture(), at.x() * s, at.y() * s),
                         pixel(*designed, at.x() * s, at.y() * s)))
            << at.x() << "," << at.y();
    }

    // Both items at their places with their labels and icons; the volume's hidden files are not shown.
    ASSERT_EQ(layout.items.size(), 2u);
    const FinderVolumeItem& link = layout.items[0];
    const FinderVolumeItem& appItem = layout.items[1];
    EXPECT_EQ(link.name, QStringLiteral("Applications"));
    EXPECT_EQ(link.label, QStringLiteral("Applications"));
    EXPECT_EQ(link.center, QPointF(410, 170));
    EXPECT_TRUE(link.placed && link.isAlias);
    EXPECT_EQ(link.kind, FinderVolumeItem::Kind::folder);
    EXPECT_EQ(appItem.name, QStringLiteral("Foo.app"));
    EXPECT_EQ(appItem.label, QStringLiteral("Foo"));
    EXPECT_EQ(appItem.center, QPointF(150, 170));
    EXPECT_TRUE(appItem.placed && !appItem.isAlias);
    EXPECT_EQ(appItem.kind, FinderVolumeItem::Kind::application);
    ASSERT_FALSE(appItem.icon.isNull()) << "the app's own icon from the volume";
    EXPECT_TRUE(
        near(appItem.icon.pixelColor(appItem.icon.width() / 2, appItem.icon.height() / 2), kIconColour));
    // The drawn window shows that icon at its centre.
    const QImage drawn = window.content()->grab().toImage();
    EXPECT_TRUE(
        near(drawn.pixelColor(int(150 * drawn.devicePixelRatio()), int(170 * drawn.devicePixelRatio())),
             kIconColour, 8));

    const QStringList points = window.mountPoints();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(mounts.mountPoints(), points);
    window.close();
    ASSERT_TRUE(waitUntil([&] { return allDetached(mounts); }, std::chrono::seconds(30)));
    EXPECT_FALSE(QFileInfo::exists(points.first()));
    EXPECT_TRUE(preview.window.isNull());
}

// The wrapper on its own; that the application's builds go through it is held where the
// application makes its windows (ExportOverAnOpenPreview).
TEST_F(FinderPreviewOfABuild, ABuildThatReleasesPreviewsDetachesThePreviewOfItsFileFirst) {
    FinderPreviewMounts mounts;
    OpenedPreview preview;
    const QString image = buildPreview(mounts);
    ASSERT_NO_FATAL_FAILURE(show(image, mounts, preview));
    const QString point = preview.window->mountPoints().first();

    BuildRequest again = test::designedRequest(app, image);
    again.overwrite = true;
    ExportSession session(
        again, ExportSession::Purpose::export_, {},
        mounts.releasingPreviews([](const BuildRequest& r, BuildEventStream& e, const CancellationToken& c) {
            return DMGBuilder::build(r, e, c);
        }));
    ASSERT_TRUE(waitUntil([&] { return session.finishedAt().has_value(); }, std::chrono::minutes(2)));
    EXPECT_EQ(session.phase(), ExportSession::Phase::succeeded()) << session.phase().message().toStdString();
    EXPECT_TRUE(allDetached(mounts));
    EXPECT_FALSE(QFileInfo::exists(point));
    ASSERT_TRUE(waitUntil([&] { return preview.window.isNull(); })) << "the window of the old file closes";
}

TEST_F(FinderPreviewOfABuild, QuittingDetachesEveryPreview) {
    FinderPreviewMounts& mounts = FinderPreviewMounts::shared();
    OpenedPreview preview;
    const QString image = buildPreview(mounts);
    ASSERT_NO_FATAL_FAILURE(show(image, mounts, preview));
    const QString point = preview.window->mountPoints().first();

    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_TRUE(allDetached(mounts));
    EXPECT_FALSE(QFileInfo::exists(point));
}

TEST(FinderPreview, AVolumeWithoutLayoutShowsItsItemsInAPlainGridAndSaysSo) {
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("source"));
    QDir().mkpath(source + QStringLiteral("/Extras"));
    QFile readMe(source + QStringLiteral("/Read Me.txt"));
    ASSERT_TRUE(readMe.open(QIODevice::WriteOnly));
    readMe.write("hello");
    readMe.close();
    const QString image = root.filePath(QStringLiteral("Plain.dmg"));
    ProcessRunner::runChecked(QStringLiteral("/usr/bin/hdiutil"),
                              {"create", "-srcfolder", source, "-volname", "Plain", "-fs", "HFS+", "-format",
                               "UDRW", "-size", "8m", "-ov", image},
                              {}, CancellationToken());

    FinderPreviewMounts mounts;
    OpenedPreview preview;
    preview.open(image, mounts);
    ASSERT_TRUE(waitUntil([&] { return preview.settled(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(preview.window);
    const FinderVolumeLayout& layout = preview.window->volumeLayout();
    EXPECT_EQ(preview.window->windowTitle(), QStringLiteral("Plain"));
    EXPECT_FALSE(layout.hasLayout);
    EXPECT_FALSE(preview.window->notice().isEmpty());
    EXPECT_EQ(layout.windowSize, FinderVolumeLayout::kPlainWindowSize);
    ASSERT_EQ(layout.items.size(), 2u);
    EXPECT_EQ(layout.items[0].name, QStringLiteral("Extras"));
    EXPECT_EQ(layout.items[0].kind, FinderVolumeItem::Kind::folder);
    EXPECT_EQ(layout.items[1].label, QStringLiteral("Read Me.txt"));
    EXPECT_EQ(layout.items[1].kind, FinderVolumeItem::Kind::document);
    for (const FinderVolumeItem& item : layout.items) {
        EXPECT_FALSE(item.placed);
        EXPECT_TRUE(QRectF(QPointF(0, 0), layout.windowSize).contains(item.center));
    }
    EXPECT_NE(layout.items[0].center, layout.items[1].center);
    preview.window->close();
    ASSERT_TRUE(waitUntil([&] { return allDetached(mounts); }, std::chrono::seconds(30)));
}

// A stand-in disk-image tool: records its arguments, prints scripted output and exits as told.
class ScriptedHdiutil {
public:
    ScriptedHdiutil(const QByteArray& output, int status)
        : m_override("VANTLE_TOOL_OVERRIDE_DIR", m_folder.path()) {
        const QString tool = m_folder.filePath(QStringLiteral("hdiutil"));
        QFile script(tool);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.args\"\n"
                     "if [ \"$1\" = attach ] && [ -f \"$0.delay\" ]; then sleep \"$(cat \"$0.delay\")\"; fi\n"
                     "cat \"$0.out\"\nexit $(cat \"$0.status\")\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        write(tool + QStringLiteral(".out"), output);
        setStatus(status);
    }
    void setStatus(int status) {
        write(m_folder.filePath(QStringLiteral("hdiutil.status")), QByteArray::number(status));
    }
    // Seconds an attach takes before it answers.
    void setAttachDelay(double seconds) {
        write(m_folder.filePath(QStringLiteral("hdiutil.delay")), QByteArray::number(seconds));
    }
    QStringList arguments() const {
        QFile file(m_folder.filePath(QStringLiteral("hdiutil.args")));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    QTemporaryDir m_folder;
    test::ScopedEnvironment m_override;
};

QByteArray entities(const QStringList& mountPoints, bool withoutMountPoint = false) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                     "version=\"1.0\"><dict><key>system-entities</key><array>";
    if (withoutMountPoint)
        xml += "<dict><key>content-hint</key><string>GUID_partition_scheme</string></dict>";
    for (const QString& point : mountPoints)
        xml += "<dict><key>mount-point</key><string>" + point.toUtf8() + "</string></dict>";
    return xml + "</array></dict></plist>";
}

struct ToolCase {
    const char* name;
    int status;
    int mountPoints; // how many folders the output names
    bool onlyEntitiesWithoutMountPoint;
    const char* output; // used when no folder is named
    bool shown;
};

class FinderPreviewTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(FinderPreviewTool, ShowsTheFirstMountPointOrHandsTheFileToTheDesktop) {
    const ToolCase& c = GetParam();
    QTemporaryDir folders;
    QStringList points;
    for (int i = 0; i < c.mountPoints; ++i) {
        points << folders.filePath(QStringLiteral("volume-%1").arg(i));
        QDir().mkpath(points.last());
        QFile(points.last() + QStringLiteral("/Item %1").arg(i)).open(QIODevice::WriteOnly);
    }
    const QByteArray output =
        c.mountPoints > 0 || c.onlyEntitiesWithoutMountPoint ? entities(points, true) : QByteArray(c.output);
    ScriptedHdiutil tool(output, c.status);
    const QString image = folders.filePath(QStringLiteral("Some Image.dmg"));

    FinderPreviewMounts mounts;
    OpenedPreview preview;
    preview.open(image, mounts);
    ASSERT_TRUE(waitUntil([&] { return preview.settled(); }));
    EXPECT_EQ(tool.arguments().mid(0, 5), (QStringList{"attach", image, "-readonly", "-plist", "-noverify"}));
    if (!c.shown) {
        EXPECT_EQ(preview.openedFile, image);
        EXPECT_FALSE(preview.window);
        EXPECT_TRUE(mounts.mountPoints().isEmpty());
        return;
    }
    ASSERT_TRUE(preview.window);
    EXPECT_FALSE(preview.openedFile);
    EXPECT_EQ(preview.window->mountPoints(), points);
    EXPECT_EQ(mounts.mountPoints(), points) << "every mount point is recorded for detaching";
    ASSERT_EQ(preview.window->volumeLayout().items.size(), 1u);
    EXPECT_EQ(preview.window->volumeLayout().items[0].name, QStringLiteral("Item 0"))
        << "the first one is laid out";
    tool.setStatus(0);
    preview.window->close();
    ASSERT_TRUE(waitUntil([&] { return allDetached(mounts); }));
    EXPECT_EQ(tool.arguments().filter(QStringLiteral("detach")).size(), points.size());
}

// Quitting while an attach still runs: quitting waits for it, and its volume is detached at once
// instead of being recorded after the quit-time detach has run; no window is shown.
TEST(FinderPreview, AnAttachStillRunningAtQuitIsDetachedWhenItEnds) {
    QTemporaryDir folders;
    const QString point = folders.filePath(QStringLiteral("volume"));
    QDir().mkpath(point);
    ScriptedHdiutil tool(entities({point}), 0);
    tool.setAttachDelay(0.5);
    FinderPreviewMounts mounts;
    OpenedPreview preview;
    preview.open(folders.filePath(QStringLiteral("Late.dmg")), mounts);
    mounts.detachAll();
    EXPECT_TRUE(allDetached(mounts));
    EXPECT_EQ(tool.arguments().filter(QStringLiteral("detach")).size(), 1);
    QTest::qWait(50);
    EXPECT_FALSE(preview.settled());
}

// A folder standing for a mounted volume "Volume" whose window, 200 × 100 points, shows the
// picture file ".background/picture.png" (absent when `picture` is none) as its background.
QString volumeWithBackground(const QString& root, const std::optional<QByteArray>& picture) {
    const QString volume = root + QStringLiteral("/Volume");
    QDir().mkpath(volume + QStringLiteral("/.background"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    if (picture)
        write(volume + QStringLiteral("/.background/picture.png"), *picture);
    finder::AliasRecord::Fields alias;
    alias.volumeName = QStringLiteral("Volume");
    alias.fileName = QStringLiteral("picture.png");
    alias.parentName = QStringLiteral(".background");
    alias.pathInVolume = QStringLiteral("/.background/picture.png");
    finder::FinderViewSettings::IconView view;
    view.iconSize = 64;
    view.textSize = 12;
    view.backgroundImageAlias = finder::AliasRecord::encode(alias);
    finder::DSStoreWriter store;
    using Value = finder::DSStoreWriter::Value;
    store.set(QStringLiteral("."), QStringLiteral("bwsp"),
              Value::blob(finder::FinderViewSettings::browserWindow(0, 0, 200, 100)));
    store.set(QStringLiteral("."), QStringLiteral("icvp"),
              Value::blob(finder::FinderViewSettings::iconView(view)));
    write(volume + QStringLiteral("/.DS_Store"), store.data());
    return volume;
}

TEST(FinderVolumeReader, DecodesTheBackgroundWithinThePictureCapsAndOtherwiseDrawsNone) {
    namespace samples = platform::images::samples;
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QByteArray png = samples::png(red);
    struct Case {
        const char* name;
        std::optional<QByteArray> picture;
        bool drawn;
        QSizeF points; // as Finder sizes it: the recorded resolution, else a point per pixel
    };
    const std::vector<Case> cases{
        {"a picture", png, true, QSizeF(40, 20)},
        {"a picture at 144 dpi", samples::png(red, 144), true, QSizeF(20, 10)},
        {"beyond the picture caps", samples::pngClaimingSize(png, 40000, 40000), false, QSizeF()},
        {"not a picture", QByteArray("not a picture"), false, QSizeF()},
        {"missing", std::nullopt, false, QSizeF()},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        const FinderVolumeLayout layout =
            FinderVolumeReader::read(volumeWithBackground(root.path(), c.picture));
        EXPECT_EQ(layout.backgroundImage.isNull(), !c.drawn) << c.name;
        FinderPreviewMounts mounts;
        const FinderPreviewWindow window(layout, {}, mounts);
        EXPECT_EQ(window.backgroundPointSize(), c.points) << c.name;
        const QImage drawn = window.content()->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(5, 5), c.drawn ? QColor(Qt::red) : QColor(Qt::white)) << c.name;
    }
}

TEST(FinderVolumeReader, ALayoutFileThatLinksOutOfTheVolumeIsNotRead) {
    QTemporaryDir root;
    const QString elsewhere = volumeWithBackground(root.path(), std::nullopt);
    const QString volume = root.filePath(QStringLiteral("Linked"));
    QDir().mkpath(volume);
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/.DS_Store"), volume + QStringLiteral("/.DS_Store")));
    ASSERT_TRUE(FinderVolumeReader::read(elsewhere).hasLayout);
    EXPECT_FALSE(FinderVolumeReader::read(volume).hasLayout);
}

void writeReadMe(const QString& folder) {
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/read me"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
}

TEST(FinderVolumeReader, ListsTheVisibleItemsByNameAndJudgesLinksByTheTargetTheyHold) {
    QTemporaryDir root;
    const QByteArray volume = QFile::encodeName(root.path());
    const QString longName = QFile::decodeName(QByteArray("\xc3\xa9").repeated(125) + ".app");
    QDir().mkpath(root.filePath(QStringLiteral("Tools")));
    QDir().mkpath(root.filePath(longName));
    QDir().mkpath(root.filePath(QStringLiteral(".background")));
    writeReadMe(root.path());
    const struct {
        const char* name;
        const char* target;
    } links[] = {
        {"Applications", "/Applications"}, // dangles here, as on any machine but a Mac
        {"Demo", "/Applications/Demo.app/"},
        {"Tools link", "Tools"},
    };
    for (const auto& link : links)
        ASSERT_EQ(::symlink(link.target, QByteArray(volume + '/' + link.name).constData()), 0);

    const struct {
        QString name;
        FinderVolumeItem::Kind kind;
        bool isAlias;
    } expected[] = {
        {"Applications", FinderVolumeItem::Kind::folder, true},
        {"Demo", FinderVolumeItem::Kind::application, true},
        {"Tools", FinderVolumeItem::Kind::folder, false},
        {"Tools link", FinderVolumeItem::Kind::folder, true},
        {"read me", FinderVolumeItem::Kind::document, false},
        {longName, FinderVolumeItem::Kind::application, false},
    };
    const FinderVolumeLayout layout = FinderVolumeReader::read(root.path());
    ASSERT_EQ(layout.items.size(), std::size(expected));
    for (size_t i = 0; i < layout.items.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(layout.items[i].name, expected[i].name);
        EXPECT_EQ(layout.items[i].kind, expected[i].kind);
        EXPECT_EQ(layout.items[i].isAlias, expected[i].isAlias);
    }
}

TEST(FinderVolumeReader, AVolumeItCannotReadShowsNoItems) {
    QTemporaryDir root;
    const QString volume = root.filePath(QStringLiteral("Volume"));
    writeReadMe(volume);
    ASSERT_TRUE(QFile::setPermissions(volume, QFile::ExeOwner));
    FinderVolumeLayout layout;
    {
        const test::PermissionsBind permissions;
        if (!permissions.holds())
            GTEST_SKIP() << "the superuser's capabilities cannot be set aside here";
        layout = FinderVolumeReader::read(volume);
    }
    QFile::setPermissions(volume, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(layout.items.empty());
    EXPECT_FALSE(layout.hasLayout);
}

TEST(FinderPreview, TheVolumesPicturesArriveOnTheMainThreadAlreadyDecoded) {
    QTemporaryDir root;
    const QString volume = volumeWithBackground(
        root.path(), platform::images::samples::png(platform::images::samples::twoColourImage(40, 20)));
    ScriptedHdiutil tool(entities({volume}), 0);
    FinderPreviewMounts mounts;
    std::optional<FinderVolumeLayout> shown;
    bool onMainThread = false;
    FinderPreview::Presenter presenter;
    presenter.showVolume = [&](const FinderVolumeLayout& layout, const QStringList&) {
        onMainThread = QThread::currentThread() == qApp->thread();
        shown = layout;
    };
    FinderPreview::open(root.filePath(QStringLiteral("Some Image.dmg")), mounts, presenter);
    ASSERT_TRUE(waitUntil([&] { return shown.has_value(); }));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(shown->backgroundImage.size(), QSize(40, 20));
    mounts.detachLater(mounts.mountPoints());
    ASSERT_TRUE(waitUntil([&] { return allDetached(mounts); }));
}

INSTANTIATE_TEST_SUITE_P(Table, FinderPreviewTool,
                         ::testing::Values(ToolCase{"Refused", 1, 0, false, "", false},
                                           ToolCase{"NotAPropertyList", 0, 0, false, "/Volumes/Foo\n", false},
                                           ToolCase{"NoMountPoint", 0, 0, true, "", false},
                                           ToolCase{"OneMountPoint", 0, 1, false, "", true},
                                           ToolCase{"SeveralMountPoints", 0, 2, false, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FinderPreview, TheWindowClosesWithCtrlWAndEscape) {
    FinderPreviewMounts mounts;
    for (const QKeyCombination key :
         {QKeyCombination(Qt::ControlModifier, Qt::Key_W), QKeyCombination(Qt::NoModifier, Qt::Key_Escape)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        FinderPreviewWindow window(FinderVolumeLayout{}, {}, mounts);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(window.isVisible());
    }
}

} // namespace
} // namespace vantle
