// Times Vantle's start as a person waits for it: from the moment the process is started to the
// moment its first window is mapped on an X server (Xvfb, started here), each run with throwaway
// HOME, XDG folders and TMPDIR. Prints the median of the runs beside the goal.
//
//   build/bin/startup_bench [runs] [--first-launch] [--output] [--vantle PATH] [-- vantle arguments]
//
// --output keeps vantle's own output; --vantle starts another program in its place (a wrapper that
// runs vantle under perf or with timestamps, or another build to compare with).
//
// Without --first-launch the home has seen a launch before (the setup is done and one start has
// already made the folders a start makes), as for every start but the first. With it each run
// gets a new home, and the setup sheet comes up over the start window. The first window mapped
// is what counts either way: the start window is shown before the sheet.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

constexpr double kGoalSeconds = 0.5;
constexpr int kTimeoutMilliseconds = 20000;

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), envp.data());
    if (failed) {
        std::fprintf(stderr, "could not start %s: %s\n", argv[0], std::strerror(failed));
        std::exit(1);
    }
    return pid;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// An X server of our own, so no other window and no window manager takes part.
struct XServer {
    pid_t pid = -1;
    std::string display;

    XServer() {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            std::exit(1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
                     "1600x1000x24", "-nolisten", "tcp"},
                    {}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        char number[32] = {};
        ssize_t length = 0;
        for (ssize_t got; length < ssize_t(sizeof number) - 1 &&
                          (got = read(pipeEnds[0], number + length, sizeof number - 1 - length)) > 0;) {
            length += got;
            if (std::memchr(number, '\n', size_t(length)))
                break;
        }
        close(pipeEnds[0]);
        if (length <= 0) {
            std::fprintf(stderr, "Xvfb did not start\n");
            std::exit(1);
        }
        display = ":" + std::to_string(std::atoi(number));
    }
    ~XServer() { stop(pid); }
};

// Throwaway HOME, XDG folders and TMPDIR for vantle.
struct Home {
    QTemporaryDir root;

    QString path(const char* name) const { return root.filePath(QString::fromLatin1(name)); }

    Home() {
        for (const char* name : {"home", "config", "data", "state", "cache", "runtime", "tmp"})
            QDir().mkpath(path(name));
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void markSetupDone() const {
        QDir().mkpath(path("config") + QStringLiteral("/Vantle"));
        QFile settings(path("config") + QStringLiteral("/Vantle/Vantle.conf"));
        settings.open(QIODevice::WriteOnly);
        settings.write("[General]\nsetupAssistantCompleted=true\nhasLaunchedBefore=true\n");
    }

    std::vector<std::string> environment(const std::string& display, const QString& sharedData) const {
        std::vector<std::string> entries;
        // The caller's desktop must not answer for our X server (its session bus, its theme).
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (name == "PATH" || name == "LANG" || name == "LC_ALL" || name == "LD_LIBRARY_PATH" ||
                name.rfind("QT_", 0) == 0 || name.rfind("VANTLE_", 0) == 0 || name == "LD_DEBUG" ||
                name == "DBUS_SESSION_BUS_ADDRESS")
                entries.push_back(text);
        }
        const auto set = [&entries](const char* name, const QString& value) {
            entries.push_back(std::string(name) + "=" + value.toStdString());
        };
        set("DISPLAY", QString::fromStdString(display));
        set("QT_QPA_PLATFORM", QStringLiteral("xcb"));
        set("HOME", path("home"));
        set("XDG_CONFIG_HOME", path("config"));
        set("XDG_DATA_HOME", path("data"));
        set("XDG_STATE_HOME", path("state"));
        set("XDG_CACHE_HOME", path("cache"));
        set("XDG_RUNTIME_DIR", path("runtime"));
        set("TMPDIR", path("tmp"));
        // As scripts/run.sh starts it: the build's share/ first.
        set("XDG_DATA_DIRS", sharedData + QStringLiteral(":/usr/local/share:/usr/share"));
        return entries;
    }
};

// Starts vantle and returns the seconds until its first top-level window is mapped.
std::optional<double> timeOneStart(xcb_connection_t* connection, const std::string& vantle,
                                   const std::vector<std::string>& extra,
                                   const std::vector<std::string>& environment, bool keepOutput) {
    std::vector<std::string> arguments{vantle};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!keepOutput) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(arguments, environment, &actions);
    posix_spawn_file_actions_destroy(&actions);

    std::optional<double> seconds;
    const int fd = xcb_get_file_descriptor(connection);
    while (!seconds) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (waited > kTimeoutMilliseconds) {
            std::fprintf(stderr, "no window within %d s\n", kTimeoutMilliseconds / 1000);
            break;
        }
        pollfd ready{fd, POLLIN, 0};
        poll(&ready, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // Tooltips and popups are override-redirect; the start window is not.
                if (!map->override_redirect && !seconds)
                    seconds = std::chrono::duration<double>(Clock::now() - start).count();
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "lost the X server\n");
            break;
        }
        if (!seconds && waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "vantle ended before showing a window\n");
            return std::nullopt;
        }
    }
    stop(pid);
    // Windows the run mapped after the first (the setup sheet) must not count for the next run.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        std::free(event);
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int runs = 9;
    bool firstLaunch = false;
    bool keepOutput = false;
    std::string vantle =
        QString(QCoreApplication::applicationDirPath() + QStringLiteral("/vantle")).toStdString();
    std::vector<std::string> extra;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--first-launch")
            firstLaunch = true;
        else if (argument == "--output")
            keepOutput = true;
        else if (argument == "--vantle" && i + 1 < argc)
            vantle = argv[++i];
        else if (argument == "--") {
            extra.assign(argv + i + 1, argv + argc);
            break;
        } else if (std::atoi(argument.c_str()) > 0)
            runs = std::atoi(argument.c_str());
        else {
            std::fprintf(stderr,
                         "usage: %s [runs] [--first-launch] [--output] [--vantle PATH] [-- arguments]\n",
                         argv[0]);
            return 2;
        }
    }
    const QString sharedData =
        QFileInfo(QString::fromStdString(vantle)).absolutePath() + QStringLiteral("/../share");

    const XServer server;
    xcb_connection_t* connection = xcb_connect(server.display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "could not reach the X server %s\n", server.display.c_str());
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection);

    // A later start: one start beforehand makes what a first start makes, and is not counted.
    const Home sharedHome;
    if (!firstLaunch) {
        sharedHome.markSetupDone();
        if (!timeOneStart(connection, vantle, extra, sharedHome.environment(server.display, sharedData),
                          keepOutput))
            return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const Home freshHome;
        const Home& home = firstLaunch ? freshHome : sharedHome;
        const std::optional<double> seconds =
            timeOneStart(connection, vantle, extra, home.environment(server.display, sharedData), keepOutput);
        if (!seconds)
            return 1;
        times.push_back(*seconds);
        std::printf("  run %d: %.3f s\n", run + 1, *seconds);
        std::fflush(stdout);
    }
    xcb_disconnect(connection);

    double load[3] = {};
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    std::printf(
        "%s start to the first window mapped: median %.3f s of %d (min %.3f, max %.3f); goal under %.1f s "
        "(%s); load average %.2f\n",
        firstLaunch ? "first launch," : "later launch,", median(times), runs,
        *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
        kGoalSeconds, median(times) < kGoalSeconds ? "met" : "not met", load[0]);
    return 0;
}
