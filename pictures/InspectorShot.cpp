// Saves the inspector pane for each kind of selection at the inspector column's narrowest, 260
// points, with long names, and the background's with a PNG and a HEIC picture, for a person to
// look at: inspector_shot <folder> <light|dark>. Run under a real X server (xvfb-run).
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundInspector.h"
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPicturePreview.h"
#include "Features/CreativeAtelier/PropertiesInspector/PropertiesInspector.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "PictureProgram.h"
#include "Platform/Images/SamplePictures.h"
#include "Platform/UserDefaults.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Draws a diagonal blue to orange gradient. A new QImage has undefined pixels, so the fill has to
// cover the whole rectangle.
QImage gradientPicture() {
    QImage image(640, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 400);
    gradient.setColorAt(0, QColor(40, 90, 200));
    gradient.setColorAt(1, QColor(230, 120, 60));
    painter.fillRect(image.rect(), gradient);
    // Painting ends before the image is handed on, so that no painter is still active on it.
    painter.end();
    return image;
}

// The buffer writes straight into bytes, which holds the encoded file once save returns.
QByteArray pngPicture() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    gradientPicture().save(&buffer, "PNG");
    return bytes;
}

// The background's preview is decoded on a worker: it is waited for before the picture is taken.
void waitForPreview(const vantle::PropertiesInspector& pane) {
    // Started before the three turns, so they count towards the ten seconds after which the wait
    // is given up.
    QElapsedTimer clock;
    clock.start();
    for (int turn = 0; turn < 3; ++turn) // a replaced inspector is made on the next turn
        QApplication::processEvents();
    // Looked up after the turns, as a pointer taken earlier could belong to the inspector that was
    // replaced. The cast gives null for another kind of inspector, and then there is nothing to
    // wait for.
    const auto* inspector = qobject_cast<vantle::BackgroundInspector*>(pane.inspector());
    while (inspector && inspector->preview()->picture().isDecoding() && clock.elapsed() < 10'000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;
    using namespace vantle;

    // Declared before the editor and the window, and so destroyed after them: the editor's binding
    // refers to this variable.
    DMGProject project;
    AppReference app;
    app.name = QStringLiteral("Extraordinarily Long Application Name Pro");
    app.version = QStringLiteral("12.4.1");
    app.build = QStringLiteral("20261216.1");
    app.bundleIdentifier = QStringLiteral("com.example.enterprise.extraordinarily-long-application-name-pro");
    // 700 * 1,048,576 bytes, so exactly 700 MiB.
    app.byteSize = 734'003'200;
    project.app = app;
    project.appItem.label = QStringLiteral("Extraordinarily Long Application Name Pro.app");
    project.applicationsItem.label = QStringLiteral("Applications (Programme, アプリケーション)");
    project.export_.volumeName = QStringLiteral("Extraordinarily Long Application Name Pro Installer");

    // Reading hands out a reference to the local project, and writing replaces the whole project
    // with the edited one.
    ProjectEditor editor{ProjectBinding{[&]() -> const DMGProject& { return project; },
                                        [&](const DMGProject& written) { project = written; }}};
    WorkspaceState workspace{SidebarItem::atelier};
    // The window owns the layout and the pane. It comes after the editor and the workspace, which
    // the pane uses, so the pane is destroyed first.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new PropertiesInspector(editor, workspace, platform::UserDefaults::standard());
    layout->addWidget(pane);
    window.resize(260, 1000);
    window.show();

    // Selects, sets the height that suits this kind of inspector, and saves. The width stays at
    // 260. It does not wait for a background picture, so that is done before the call.
    const auto shoot = [&](const CanvasSelection& selection, const QString& name, int height) {
        workspace.setCanvasSelection(selection);
        window.resize(260, height);
        program.save(window, name);
    };
    shoot(CanvasSelection::window(), QStringLiteral("inspector-window"), 760);
    shoot(CanvasSelection::appIcon(), QStringLiteral("inspector-app"), 640);
    shoot(CanvasSelection::applications(), QStringLiteral("inspector-link"), 520);
    // Taken before the change below gives the background a gradient and a picture.
    shoot(CanvasSelection::background(), QStringLiteral("inspector-background-solid"), 520);
    editor.change(QStringLiteral("Setup"), [](DMGProject& p) {
        p.background.fill = BackgroundFill::linear({0.1, 0.2, 0.5, 1}, {0.9, 0.5, 0.2, 1}, 30);
        // The key has to equal the asset ID in the BackgroundImage on the next line, as that is
        // the link between them. Both are set in one change, so the project is not written with an
        // ID that has no asset.
        p.assets.insert(QStringLiteral("PIC"), pngPicture());
        // 1.13 and 0.29 have no exact binary form: times 100 in double arithmetic they come out
        // just below 113 and 29, so a percentage that is cut instead of rounded would read 112 and
        // 28.
        p.background.image = BackgroundImage{QStringLiteral("PIC"), 1.13, {12, -8}, 0.29};
    });
    // Selected here already, so that the inspector exists and its preview can be waited for. The
    // call of shoot then selects the same thing again.
    workspace.setCanvasSelection(CanvasSelection::background());
    waitForPreview(*pane);
    shoot(CanvasSelection::background(), QStringLiteral("inspector-background-picture"), 900);
    // A HEIC picture, as a phone saves one; none where no HEVC encoder is installed.
    const QByteArray heic = platform::images::samples::heic(gradientPicture());
    // Without an encoder this picture is left out, and the program still ends with 0.
    if (!heic.isEmpty()) {
        // Only the asset ID is exchanged, so scale, offset and the other values stay comparable
        // with the PNG picture. The image is dereferenced without a check and relies on the
        // earlier change having set it.
        editor.change(QStringLiteral("Setup"), [&heic](DMGProject& p) {
            p.assets.insert(QStringLiteral("HEIC"), heic);
            p.background.image->assetID = QStringLiteral("HEIC");
        });
        waitForPreview(*pane);
        shoot(CanvasSelection::background(), QStringLiteral("inspector-background-heic"), 900);
    }
    return 0;
}
