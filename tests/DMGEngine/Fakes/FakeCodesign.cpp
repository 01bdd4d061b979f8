// A stand-in "codesign" for the engine's tests. Every run appends its arguments, separated by
// tabs, as one line to $FAKE_CODESIGN_LOG. The n-th run exits with the n-th number of
// $FAKE_CODESIGN_EXITS (comma-separated; the last one repeats; 0 when unset) and, when that is
// not 0, says why on standard error as the real tool does.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const char* logVariable = std::getenv("FAKE_CODESIGN_LOG");
    const std::string log = logVariable ? logVariable : "";
    int run = 0;
    if (!log.empty()) {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            ++run;
        std::ofstream out(log, std::ios::app);
        for (int i = 1; i < argc; ++i)
            out << (i > 1 ? "\t" : "") << argv[i];
        out << '\n';
    }

    std::vector<int> exits;
    const char* exitsVariable = std::getenv("FAKE_CODESIGN_EXITS");
    std::stringstream list(exitsVariable ? exitsVariable : "");
    for (std::string item; std::getline(list, item, ',');)
        exits.push_back(std::atoi(item.c_str()));
    const int status = exits.empty() ? 0 : exits[size_t(run) < exits.size() ? size_t(run) : exits.size() - 1];
    if (status != 0)
        std::fprintf(stderr, "%s: code object is not signed at all\n", argc > 1 ? argv[argc - 1] : "");
    return status;
}
