// A stand-in "hdiutil" for the engine's tests. Every run appends its arguments, separated by
// tabs, as one line to $FAKE_HDIUTIL_LOG. The n-th run exits with the n-th number of
// $FAKE_HDIUTIL_EXITS (comma-separated; the last one repeats; 0 when unset). A successful
// "attach … -mountpoint M" leaves the file M/Volume.txt, as a mounted volume would show it; a
// successful "detach M" empties M again. $FAKE_HDIUTIL_PAUSE_MS makes every run wait that long
// after acting and before exiting.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

int priorRuns(const std::string& log) {
    std::ifstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

int exitFor(int run) {
    std::vector<int> exits;
    std::stringstream list(environment("FAKE_HDIUTIL_EXITS"));
    for (std::string item; std::getline(list, item, ',');)
        exits.push_back(std::atoi(item.c_str()));
    if (exits.empty())
        return 0;
    return exits[size_t(run) < exits.size() ? size_t(run) : exits.size() - 1];
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string log = environment("FAKE_HDIUTIL_LOG");
    const int run = log.empty() ? 0 : priorRuns(log);
    if (!log.empty()) {
        std::ofstream out(log, std::ios::app);
        for (size_t i = 0; i < arguments.size(); ++i)
            out << (i ? "\t" : "") << arguments[i];
        out << '\n';
    }

    const int status = exitFor(run);
    const std::string verb = arguments.empty() ? "" : arguments[0];
    if (status == 0 && verb == "attach") {
        for (size_t i = 0; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == "-mountpoint") {
                std::ofstream(arguments[i + 1] + "/Volume.txt") << "volume content\n";
                std::printf("/dev/disk4\tApple_HFS\t%s\n", arguments[i + 1].c_str());
            }
        }
    } else if (status == 0 && verb == "detach" && arguments.size() > 1) {
        std::remove((arguments[1] + "/Volume.txt").c_str());
        std::printf("\"disk4\" ejected.\n");
    } else if (status != 0) {
        std::fprintf(stderr, "hdiutil: %s failed - Resource busy\n", verb.c_str());
    }
    std::fflush(stdout);
    if (const std::string pause = environment("FAKE_HDIUTIL_PAUSE_MS"); !pause.empty())
        ::usleep(useconds_t(std::atol(pause.c_str()) * 1000));
    return status;
}
