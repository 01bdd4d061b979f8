#include "Application/VantleApp.h"
#include "DesignSystem/Appearance.h"
#include "Features/Shell/FinderPreview/PreviewCleanup.h"
#include "Platform/Localization.h"
#include "Platform/TerminationSignals.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QThreadPool>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantle"));
    QApplication::setOrganizationName(QStringLiteral("Vantle"));
    QApplication::setApplicationVersion(QStringLiteral(VANTLE_VERSION));
    // Ties the windows to the installed desktop entry (vantle.desktop) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantle"));
    vantle::installTranslations();
    // Fusion with our light and dark palettes, following the "appearance" setting in every window.
    vantle::Appearance::instance().followSetting(vantle::platform::UserDefaults::standard());

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("projects"),
                                 QStringLiteral("Project packages (.vantle) to open."),
                                 QStringLiteral("[projects…]"));
    parser.process(application);

    // Sweeps what dead runs left in the temporary folder now, removes this run's previews at quit,
    // also when the session or a service manager ends the process with a signal.
    vantle::PreviewCleanup previewCleanup;
    const vantle::platform::TerminationSignals terminationSignals;
    vantle::VantleApp app;
    app.showStartWindow();
    app.offerRecoveredWork();
    // A file manager opens a package by passing its path; nothing more is opened once a signal
    // has asked the application to end (during the question about recovered work).
    if (!terminationSignals.received())
        app.openPaths(parser.positionalArguments());
    const int code = terminationSignals.exec();
    // Pictures still being drawn on the pool (thumbnails, previews) use the font database, which
    // goes with the application object: they end first.
    QThreadPool::globalInstance()->waitForDone();
    return code;
}
