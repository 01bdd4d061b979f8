// The one main of every test binary. It runs before anything touches Qt or the file system:
// no display is needed (test discovery starts the binary too), and every per-user folder,
// the home folder included, points into a temporary folder that goes away afterwards.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

// A test binary started by a test of another run of it (a death test of the "threadsafe" style, a
// child killed on purpose) works in the sandbox of the run that started it, whose environment it
// has: it may end without unwinding and would leave a sandbox of its own behind.
constexpr char kSandboxVariable[] = "VANTLE_TEST_SANDBOX";

int runTests(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantle"));
    QApplication::setOrganizationName(QStringLiteral("Vantle"));

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A test's widgets may leave pictures being drawn on the pool; drawing text needs the font
    // database, which goes with the application object.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kSandboxVariable))
        return runTests(argc, argv);
    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/vantle-test-XXXXXX"));
    if (!sandbox.isValid()) {
        fprintf(stderr, "cannot create the test sandbox in %s\n", qPrintable(QDir::tempPath()));
        return 2;
    }
    const QString root = sandbox.path();
    qputenv(kSandboxVariable, QFile::encodeName(root));
    // The offscreen platform's own screen is 800 × 600, smaller than any window of ours, which
    // would then open maximized; tests see the screen of a common desktop instead.
    const QString screens = root + QStringLiteral("/screens.json");
    QFile screensFile(screens);
    if (!screensFile.open(QIODevice::WriteOnly) ||
        screensFile.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
                          R"( "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})") < 0)
        return 2;
    screensFile.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));

    // The folders are named but not created: code under test must create what it needs.
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    // Qt insists on a private runtime folder and warns on every start without one.
    const QString runtime = root + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qunsetenv("VANTLE_TOOL_OVERRIDE_DIR");
    // No session bus: what the desktop of the machine running the tests prefers (a dark scheme,
    // animations off) must not change what the tests see.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The independent checkers (python3, 7zz, tiffinfo…) are the system's, installed by the set-up
    // script. Version-manager shims earlier on PATH cost seconds per start under parallel tests.
    qputenv("PATH", "/usr/bin:/bin:" + qgetenv("PATH"));
    return runTests(argc, argv);
}
