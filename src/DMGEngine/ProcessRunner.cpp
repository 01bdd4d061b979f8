#include "DMGEngine/ProcessRunner.h"

#include "DMGEngine/ProcessError.h"
#include "DMGEngine/ProcessLaunchError.h"
#include "Platform/CancellationError.h"
#include "Platform/FileDescriptor.h"
#include "Platform/ProcessOwner.h"
#include "Platform/ToolLocator.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace vantle::ProcessRunner {

namespace {

using Clock = std::chrono::steady_clock;

// One output stream: every byte for the result, and where its unfinished line begins. Each
// stream keeps its own unfinished line, so a partial line on one is never joined to the other.
class StreamLines {
public:
    static constexpr qsizetype kReadSize = 65536;

    // Reads once from the pipe straight into the end of the stream, which is kept whole anyway.
    // Returns what read(2) returned.
    ssize_t readFrom(int fd) {
        const qsizetype size = m_bytes.size();
        if (m_bytes.capacity() - size < kReadSize)
            m_bytes.reserve(std::max(2 * size, size + kReadSize));
        m_bytes.resize(size + kReadSize);
        const ssize_t count = ::read(fd, m_bytes.data() + size, size_t(kReadSize));
        m_bytes.resize(size + std::max<ssize_t>(count, 0));
        return count;
    }

    // The lines completed by the last `added` bytes. Decoding whole lines keeps a character
    // split across two reads intact.
    QStringList completedLines(qsizetype added) {
        QStringList lines;
        const char* begin = m_bytes.constData();
        const char* end = begin + m_bytes.size();
        for (const char* p = end - added;
             (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) != nullptr; ++p) {
            lines.append(QString::fromUtf8(begin + m_lineStart, (p - begin) - m_lineStart));
            m_lineStart = (p - begin) + 1;
        }
        return lines;
    }
    std::optional<QString> unfinishedLine() const {
        if (m_lineStart >= m_bytes.size())
            return std::nullopt;
        return QString::fromUtf8(m_bytes.constData() + m_lineStart, m_bytes.size() - m_lineStart);
    }
    QString text() const { return QString::fromUtf8(m_bytes); }

private:
    QByteArray m_bytes;
    qsizetype m_lineStart = 0;
};

// The started tool. Whatever way the run ends, the tool and anything it started in its
// process group are gone and reaped when this goes, so no stray process keeps the pipes.
class StartedTool {
public:
    explicit StartedTool(pid_t pid) : m_pid(pid) {}
    StartedTool(const StartedTool&) = delete;
    StartedTool& operator=(const StartedTool&) = delete;
    ~StartedTool() {
        if (m_reaped)
            return;
        kill();
        bool signaled = false;
        reap(signaled);
    }
    pid_t pid() const { return m_pid; }

    // The tool stays unreaped until reap(), so its id cannot be reused and the group can still
    // be signalled safely after the tool itself has exited.
    bool hasExited() const {
        siginfo_t info{};
        if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            return info.si_pid == m_pid;
        // Someone else reaped it (a SIGCHLD set to be ignored does that): it is gone all the same.
        return errno == ECHILD;
    }
    void terminate() const { ::kill(m_pid, SIGTERM); }
    void kill() const {
        killGroup();
        ::kill(m_pid, SIGKILL);
    }
    void killGroup() const { ::kill(-m_pid, SIGKILL); }
    // The exit status, or the number of the signal that ended the tool (then `signaled` is set).
    qint32 reap(bool& signaled) {
        signaled = false;
        int status = 0;
        pid_t reaped;
        while ((reaped = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
        }
        m_reaped = true;
        if (reaped < 0)
            return -1; // reaped elsewhere: its status is lost
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) {
            signaled = true;
            return WTERMSIG(status);
        }
        return status;
    }

private:
    pid_t m_pid;
    bool m_reaped = false;
};

bool isVariable(const char* entry, const QByteArray& name) {
    return std::strncmp(entry, name.constData(), size_t(name.size())) == 0 && entry[name.size()] == '=';
}

std::vector<QByteArray> toolEnvironment(const Environment& wanted) {
    Environment added = wanted;
    // What a tool makes for this application (hdiutil's attachments) ends when it is gone. Without
    // a whole stamp of its own the application names nothing, and what is made stays until undone.
    const platform::ProcessOwner self = platform::ProcessOwner::current();
    const QString ownerVariable = QLatin1String(platform::kApplicationOwnerVariable);
    if (!added.contains(ownerVariable) && self.startTime != 0 && !self.bootID.isEmpty())
        added.insert(ownerVariable, self.stamp());
    QList<QByteArray> replaced{QByteArrayLiteral("LC_ALL"), QByteArray(platform::kApplicationOwnerVariable)};
    for (auto variable = added.cbegin(); variable != added.cend(); ++variable)
        replaced.append(variable.key().toUtf8());
    std::vector<QByteArray> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::none_of(replaced.cbegin(), replaced.cend(),
                         [entry](const QByteArray& name) { return isVariable(*entry, name); }))
            environment.emplace_back(*entry);
    }
    for (auto variable = added.cbegin(); variable != added.cend(); ++variable) {
        if (variable.key() != QLatin1String("LC_ALL"))
            environment.push_back(variable.key().toUtf8() + '=' + variable.value().toUtf8());
    }
    // The tools' messages and number formats are parsed by us, so they always speak one locale.
    environment.emplace_back("LC_ALL=en_US.UTF-8");
    return environment;
}

std::vector<char*> nullTerminated(std::vector<QByteArray>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (QByteArray& string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

Pipe makePipe(const QString& program) {
    int ends[2];
    // Close-on-exec, so a tool started by another thread at the same moment never inherits them.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw ProcessLaunchError(program, errno);
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

struct Launch {
    pid_t pid;
    FileDescriptor out;
    FileDescriptor err;
};

// What the child of a launch needs, prepared before it starts: it shares our memory until its
// exec, and may then only make system calls.
struct ChildStart {
    pid_t parent;
    char* const* argv;
    char* const* envp;
    int out;
    int err;
    volatile int error = 0; // why the child could not become the tool; 0 when it did
};

// The child's side of a launch. A tool must not outlive the application: when the application
// dies without ending it (killed, crashed), the kernel sends the tool SIGTERM, which ends it as a
// cancellation does. Linux sends that signal when the *thread* that started the tool ends, not
// the process; `run` starts the tool on the thread that then waits for it until it is reaped, so
// that thread outlives the tool unless the whole process goes.
int startTool(void* argument) {
    ChildStart& start = *static_cast<ChildStart*>(argument);
    // Ignored signals and handlers must not reach the tool; SIGKILL and SIGSTOP cannot be changed.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &defaultAction, nullptr);
    }
    // A group of its own, so whatever the tool starts can be ended with it.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The application died before the line above: the signal will never come.
    if (::getppid() != start.parent) {
        start.error = ESRCH;
        ::_exit(127);
    }
    const int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(start.out, STDOUT_FILENO) < 0 ||
        ::dup2(start.err, STDERR_FILENO) < 0) {
        start.error = errno;
        ::_exit(127);
    }
    // Descriptors some library opened without close-on-exec stay out of the tool as well.
    if (::syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = STDERR_FILENO + 1; fd < 65536; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(start.argv[0], start.argv, start.envp);
    start.error = errno;
    ::_exit(127);
}

// The child's stack while it shares our memory: it runs a few system calls.
constexpr size_t kChildStackSize = 64 * 1024;

Launch launch(const QString& program, const QStringList& arguments, const Environment& environment) {
    Pipe out = makePipe(program);
    Pipe err = makePipe(program);

    std::vector<QByteArray> argumentBytes{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        argumentBytes.push_back(argument.toUtf8());
    std::vector<QByteArray> environmentBytes = toolEnvironment(environment);
    std::vector<char*> argv = nullTerminated(argumentBytes);
    std::vector<char*> envp = nullTerminated(environmentBytes);

    // As posix_spawn does: the child shares our memory until its exec (so a large application is
    // not copied, and a full commit charge does not refuse the tool), and no handler of ours may
    // run in it before its signals are reset, so they are all blocked around the start.
    void* stack = ::mmap(nullptr, kChildStackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        throw ProcessLaunchError(program, errno);
    ChildStart start{::getpid(), argv.data(), envp.data(), out.write.get(), err.write.get()};
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    // CLONE_VFORK: this thread waits until the child has become the tool or has given up.
    const pid_t pid = ::clone(startTool, static_cast<char*>(stack) + kChildStackSize,
                              CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    const int cloneError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::munmap(stack, kChildStackSize);
    if (pid < 0)
        throw ProcessLaunchError(program, cloneError);
    if (start.error != 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        throw ProcessLaunchError(program, start.error);
    }

    // Only the tool may hold the writing ends, or the end of its output would never be seen.
    out.write.reset();
    err.write.reset();
    for (const FileDescriptor* end : {&out.read, &err.read})
        ::fcntl(end->get(), F_SETFL, ::fcntl(end->get(), F_GETFL) | O_NONBLOCK);
    return {pid, std::move(out.read), std::move(err.read)};
}

FileDescriptor openProcessHandle(pid_t pid) {
#ifdef SYS_pidfd_open
    return FileDescriptor(int(::syscall(SYS_pidfd_open, pid, 0)));
#else
    return FileDescriptor();
#endif
}

// Reads what the pipe holds now and hands out the lines it completes. Returns false at the end
// of the stream; a failing read counts as the end.
bool readAvailable(int fd, StreamLines& stream, const LineHandler& onLine) {
    // A bounded number of reads per wake-up, so a flood on one stream cannot starve the other.
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t count = stream.readFrom(fd);
        if (count > 0) {
            if (onLine) {
                for (const QString& line : stream.completedLines(qsizetype(count)))
                    onLine(line);
            }
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
    return true;
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 60'000));
}

} // namespace

ProcessResult run(const QString& toolPath, const QStringList& arguments, const LineHandler& onLine,
                  const CancellationToken& cancellation, const Environment& environment) {
    cancellation.throwIfCancelled();

    // The cancelling thread only wakes the loop below; the loop does the terminating.
    auto wakeUp = std::make_shared<FileDescriptor>(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    const CancellationToken::Subscription subscription = cancellation.onCancel([wakeUp] {
        const eventfd_t one = 1;
        if (wakeUp->isOpen())
            (void)::write(wakeUp->get(), &one, sizeof one);
    });

    const QString program = platform::ToolLocator::resolve(toolPath);
    if (program.isEmpty())
        throw ProcessLaunchError(toolPath, ENOENT);
    Launch launched = launch(program, arguments, environment);
    StartedTool tool(launched.pid);
    const FileDescriptor processHandle = openProcessHandle(tool.pid());

    StreamLines out;
    StreamLines err;
    bool exited = false;
    bool terminating = false;
    bool groupKilled = false;
    Clock::time_point killDeadline;
    Clock::time_point drainDeadline;

    while (launched.out.isOpen() || launched.err.isOpen() || !exited) {
        if (!exited && tool.hasExited()) {
            exited = true;
            drainDeadline = Clock::now() + kTerminationGrace;
        }
        if (!terminating && cancellation.isCancelled()) {
            terminating = true;
            tool.terminate();
            killDeadline = Clock::now() + kTerminationGrace;
        }
        if (terminating && !exited && !groupKilled && Clock::now() >= killDeadline) {
            // The tool ignores termination: a build must not hang on it.
            tool.killGroup();
            groupKilled = true;
        }
        if (exited && (launched.out.isOpen() || launched.err.isOpen()) && Clock::now() >= drainDeadline) {
            if (groupKilled)
                break; // something outside the tool's group holds the pipes: stop waiting for it
            // The tool is gone but something it started still holds its output.
            tool.killGroup();
            groupKilled = true;
            drainDeadline = Clock::now() + kTerminationGrace;
        }
        if (exited && !launched.out.isOpen() && !launched.err.isOpen())
            break;

        std::vector<pollfd> watched;
        if (launched.out.isOpen())
            watched.push_back({launched.out.get(), POLLIN, 0});
        if (launched.err.isOpen())
            watched.push_back({launched.err.get(), POLLIN, 0});
        if (!terminating && wakeUp->isOpen())
            watched.push_back({wakeUp->get(), POLLIN, 0});
        if (!exited && processHandle.isOpen())
            watched.push_back({processHandle.get(), POLLIN, 0});

        int timeout = -1;
        if (exited)
            timeout = millisecondsUntil(drainDeadline);
        else if (terminating && !groupKilled)
            timeout = millisecondsUntil(killDeadline);
        // Without a process handle (or an event descriptor) the exit and the cancellation are
        // noticed by looking now and then.
        if (!exited && (!processHandle.isOpen() || !wakeUp->isOpen()))
            timeout = timeout < 0 ? 20 : std::min(timeout, 20);

        if (::poll(watched.data(), nfds_t(watched.size()), timeout) < 0 && errno != EINTR)
            break;
        for (const pollfd& entry : watched) {
            if (!(entry.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (entry.fd == launched.out.get() && !readAvailable(entry.fd, out, onLine))
                launched.out.reset();
            else if (entry.fd == launched.err.get() && !readAvailable(entry.fd, err, onLine))
                launched.err.reset();
        }
    }
    launched.out.reset();
    launched.err.reset();
    if (!exited)
        tool.kill(); // only when waiting itself failed; the wait below must not hang

    ProcessResult result;
    result.status = tool.reap(result.signaled);
    if (onLine) {
        for (const StreamLines* stream : {&out, &err}) {
            if (const std::optional<QString> line = stream->unfinishedLine())
                onLine(*line);
        }
    }
    cancellation.throwIfCancelled();
    result.stdout = out.text();
    result.stderr = err.text();
    return result;
}

ProcessResult runChecked(const QString& toolPath, const QStringList& arguments, const LineHandler& onLine,
                         const CancellationToken& cancellation, const Environment& environment) {
    ProcessResult result = run(toolPath, arguments, onLine, cancellation, environment);
    if (result.status != 0 || result.signaled)
        throw ProcessError::fromResult(toolPath, result);
    return result;
}

} // namespace vantle::ProcessRunner
