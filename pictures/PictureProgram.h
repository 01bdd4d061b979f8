#pragma once

#include "DesignSystem/Appearance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

// What the picture programs share: `<program> <folder> light|dark` under a real X server, the
// application's windows over a throwaway folder's settings (never the user's), and a picture of a
// window once its pages are laid out.
class PictureProgram {
public:
    PictureProgram(int& argc, char** argv)
        : m_settingsRedirected(redirectSettings(m_settingsHome)), m_application(argc, argv),
          m_arguments(argc >= 3) {
        if (!m_arguments)
            return;
        folder = QString::fromLocal8Bit(argv[1]);
        mode = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(folder);
        vantle::Appearance::instance().setMode(vantle::Appearance::modeFromSetting(mode));
    }

    // False without the folder and the appearance.
    bool hasArguments() const { return m_arguments; }

    // Saves the window as "<folder>/<name>-<mode>.png".
    void save(QWidget& window, const QString& name) const {
        // Pages made by the last selection are laid out on the next turn of the event loop.
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        // A still shows where the design's motions land, not a moment on the way.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 2000 && hasRunningMotion(window))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        window.grab().save(folder + QLatin1Char('/') + name + QLatin1Char('-') + mode +
                           QStringLiteral(".png"));
    }

    // A step the pictures show the result of (a library change, a wait): when it fails they would
    // show something else, so the program stops and says why.
    static void require(bool done, const char* what) {
        if (!done)
            qFatal("%s failed", what);
    }
    template <typename Failure> static void require(const std::optional<Failure>& failure) {
        if (failure)
            qFatal("%s", qPrintable(failure->message()));
    }

    QString folder;
    QString mode;

private:
    static bool hasRunningMotion(const QWidget& window) {
        for (const QVariantAnimation* animation :
             window.findChildren<QVariantAnimation*>(QStringLiteral("motion")))
            if (animation->state() == QAbstractAnimation::Running)
                return true;
        return false;
    }

    // Before the application exists: Qt reads the settings folders when it first needs them.
    static bool redirectSettings(const QTemporaryDir& home) {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, home.path().toLocal8Bit() + '/' + variable);
        return true;
    }

    QTemporaryDir m_settingsHome;
    bool m_settingsRedirected;
    QApplication m_application;
    bool m_arguments;
};
