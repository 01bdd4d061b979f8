// A stand-in "ditto" for the engine's tests: "ditto SRC DST" copies SRC to DST, symbolic links as
// links. Every run appends its arguments, separated by tabs, to $FAKE_DITTO_LOG. $FAKE_DITTO_EXIT,
// when set and not 0, makes it fail with that status without copying; $FAKE_DITTO_SLOW makes it
// wait 30 seconds first.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (const char* log = std::getenv("FAKE_DITTO_LOG")) {
        std::ofstream out(log, std::ios::app);
        for (int i = 1; i < argc; ++i)
            out << (i > 1 ? "\t" : "") << argv[i];
        out << '\n';
    }
    if (const char* slow = std::getenv("FAKE_DITTO_SLOW"); slow && *slow)
        ::sleep(30);
    const char* exit = std::getenv("FAKE_DITTO_EXIT");
    if (exit && std::atoi(exit) != 0) {
        std::fprintf(stderr, "ditto: %s: Permission denied\n", argc > 2 ? argv[2] : "");
        return std::atoi(exit);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: ditto src dst\n");
        return 1;
    }
    std::error_code error;
    fs::create_directories(fs::path(argv[2]).parent_path(), error);
    fs::copy(argv[1], argv[2], fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        std::fprintf(stderr, "ditto: %s\n", error.message().c_str());
        return 1;
    }
    return 0;
}
