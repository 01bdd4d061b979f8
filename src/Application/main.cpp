#include "Application/VantleApp.h"
#include "Platform/Localization.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantle"));
    QApplication::setOrganizationName(QStringLiteral("Vantle"));
    QApplication::setApplicationVersion(QStringLiteral(VANTLE_VERSION));
    // Fusion draws the same on every desktop and takes our light and dark palettes.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    vantle::installTranslations();

    vantle::VantleApp app;
    app.showStartWindow();
    return QApplication::exec();
}
