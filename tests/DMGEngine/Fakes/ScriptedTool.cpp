// A stand-in tool that writes scripted bytes to both streams, one write per step, so tests
// control exactly which chunks the runner sees. Each argument is one step:
//   out:TEXT / err:TEXT   write TEXT (escapes \n \r \\ \xHH) to standard output / error
//   echo:TEXT             write TEXT verbatim and a line feed to standard output
//   pause:MS              sleep
//   flood-out:N / flood-err:N   write N bytes of 64-byte lines in many small writes
//   env:NAME              write "NAME=value" or "NAME unset"
//   stdin                 write "stdin=null" when standard input is the null device
//   fds                   write "fds=N", the number of open descriptors above 2
//   pidfile:PATH          write the tool's process id to PATH
//   ppid                  write "ppid=N", the process id of the tool's parent
//   holder:MS:PATH        start a child that writes its id to PATH, keeps both outputs open for MS
//                         and then writes "holder woke"
//   ignore-term           ignore SIGTERM
//   on-term:TEXT          on SIGTERM write TEXT to standard output and exit with 143
//   signal:N              raise signal N
//   exit:N                exit with N
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string termText;

std::string unescape(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char kind = text[++i];
        if (kind == 'n')
            bytes += '\n';
        else if (kind == 'r')
            bytes += '\r';
        else if (kind == 'x' && i + 2 < text.size()) {
            bytes += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            bytes += kind;
    }
    return bytes;
}

void writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            std::_Exit(90);
        }
        done += size_t(count);
    }
}

void flood(int fd, long bytes) {
    const std::string line(63, fd == 1 ? 'o' : 'e');
    while (bytes > 0) {
        const std::string chunk = bytes >= 64 ? line + '\n' : std::string(size_t(bytes), 'x');
        writeAll(fd, chunk);
        bytes -= long(chunk.size());
    }
}

void onTerm(int) {
    (void)!::write(1, termText.data(), termText.size());
    std::_Exit(143);
}

int openDescriptorsAbove2() {
    DIR* folder = ::opendir("/proc/self/fd");
    int count = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && fd > 2 && fd != ::dirfd(folder))
            ++count;
    }
    ::closedir(folder);
    return count;
}

void writeFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

} // namespace

int main(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        const std::string step = argv[index];
        const size_t colon = step.find(':');
        const std::string verb = step.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : step.substr(colon + 1);
        if (verb == "out")
            writeAll(1, unescape(value));
        else if (verb == "err")
            writeAll(2, unescape(value));
        else if (verb == "echo")
            writeAll(1, value + '\n');
        else if (verb == "pause")
            ::usleep(useconds_t(std::atol(value.c_str()) * 1000));
        else if (verb == "flood-out")
            flood(1, std::atol(value.c_str()));
        else if (verb == "flood-err")
            flood(2, std::atol(value.c_str()));
        else if (verb == "env") {
            const char* found = std::getenv(value.c_str());
            writeAll(1, found ? value + '=' + found + '\n' : value + " unset\n");
        } else if (verb == "stdin") {
            struct stat in {
            }, null{};
            const bool isNull = ::fstat(0, &in) == 0 && ::stat("/dev/null", &null) == 0 &&
                                S_ISCHR(in.st_mode) && in.st_rdev == null.st_rdev;
            writeAll(1, isNull ? "stdin=null\n" : "stdin=other\n");
        } else if (verb == "fds")
            writeAll(1, "fds=" + std::to_string(openDescriptorsAbove2()) + '\n');
        else if (verb == "ppid")
            writeAll(1, "ppid=" + std::to_string(::getppid()) + '\n');
        else if (verb == "pidfile")
            writeFile(value, std::to_string(::getpid()));
        else if (verb == "holder") {
            const size_t split = value.find(':');
            const long milliseconds = std::atol(value.substr(0, split).c_str());
            const std::string path = value.substr(split + 1);
            if (::fork() == 0) {
                writeFile(path, std::to_string(::getpid()));
                ::usleep(useconds_t(milliseconds * 1000));
                writeAll(1, "holder woke\n");
                std::_Exit(0);
            }
        } else if (verb == "ignore-term")
            std::signal(SIGTERM, SIG_IGN);
        else if (verb == "on-term") {
            termText = unescape(value);
            std::signal(SIGTERM, onTerm);
        } else if (verb == "signal")
            std::raise(std::atoi(value.c_str()));
        else if (verb == "exit")
            return std::atoi(value.c_str());
        else {
            std::fprintf(stderr, "scripted_tool: unknown step %s\n", step.c_str());
            return 99;
        }
    }
    return 0;
}
