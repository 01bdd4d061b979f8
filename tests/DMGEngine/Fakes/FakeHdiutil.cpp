// A stand-in "hdiutil" for the engine's tests. Every run appends its arguments, separated by
// tabs, as one line to $FAKE_HDIUTIL_LOG. The n-th run exits with the n-th number of
// $FAKE_HDIUTIL_EXITS (comma-separated; the last one repeats; 0 when unset). A successful
// "attach … -mountpoint M" leaves the file M/Volume.txt, as a mounted volume would show it; a
// successful "detach M" empties M again. $FAKE_HDIUTIL_PAUSE_MS makes every run wait that long
// after acting and before exiting.
//
// With $FAKE_HDIUTIL_PLAY set it plays the image commands on folders instead: an image file
// holds the path of the folder that is its volume, at first the folder IMG.d beside it (an image
// that is renamed keeps its volume).
//   create -srcfolder S … OUT   OUT.d becomes a copy of S
//   convert IN -format F … -o OUT   OUT.d a copy of the volume of IN
//   attach IMG -mountpoint M … -readwrite|-readonly   M receives the volume; a read/write one also
//                               shows ".fseventsd" and ".Trashes", as a Mac leaves them
//   detach M [-force]           a read/write volume is written back into IMG.d (with the root's
//                               Finder information), then M is emptied; not attached: exit 1
//   verify IMG                  exit 0 when IMG and IMG.d exist
// Attached volumes are listed in $FAKE_HDIUTIL_ATTACHED, one "M<tab>IMG<tab>mode" line each.
// $FAKE_HDIUTIL_FAIL names runs that fail ("convert" every convert, "attach#2" the second
// attach; comma-separated) and $FAKE_HDIUTIL_SLOW runs that take 30 seconds, the same way: an
// attach after it has mounted, as a real one takes its time to report, the others before acting.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

int exitFor(int run) {
    std::vector<int> exits;
    for (const std::string& item : split(environment("FAKE_HDIUTIL_EXITS"), ','))
        exits.push_back(std::atoi(item.c_str()));
    if (exits.empty())
        return 0;
    return exits[size_t(run) < exits.size() ? size_t(run) : exits.size() - 1];
}

// Whether the list names this run: its verb alone, or the verb and its ordinal among the runs of
// that verb ("attach#2").
bool listed(const std::string& list, const std::string& verb, int ordinal) {
    for (const std::string& item : split(list, ',')) {
        if (item == verb || item == verb + "#" + std::to_string(ordinal))
            return true;
    }
    return false;
}

std::string valueAfter(const std::vector<std::string>& arguments, const std::string& option) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == option)
            return arguments[i + 1];
    }
    return {};
}

void copyInto(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

void emptyFolder(const fs::path& folder) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        fs::remove_all(entry.path(), ignored);
}

void copyFinderInfo(const fs::path& from, const fs::path& to) {
    char info[32];
    const ssize_t size = ::getxattr(from.c_str(), "user.com.apple.FinderInfo", info, sizeof info);
    if (size > 0)
        ::setxattr(to.c_str(), "user.com.apple.FinderInfo", info, size_t(size), 0);
}

void progress() {
    std::printf("PERCENT:-1\nPERCENT:50\nPERCENT:100\n");
}

// The volume folder an image file names; empty when the image cannot be read.
std::string volumeOf(const fs::path& image) {
    std::ifstream in(image);
    std::string line;
    std::getline(in, line);
    return line;
}

void writeImage(const fs::path& image, const std::string& format) {
    std::ofstream(image) << image.string() << ".d\n"
                         << "fake " << format << " image\n";
}

int fail(const std::string& why) {
    std::fprintf(stderr, "hdiutil: %s\n", why.c_str());
    return 1;
}

int play(const std::vector<std::string>& arguments, const std::string& verb) {
    const std::string registry = environment("FAKE_HDIUTIL_ATTACHED");
    if (verb == "create") {
        const fs::path out = arguments.back();
        fs::remove_all(out.string() + ".d");
        copyInto(valueAfter(arguments, "-srcfolder"), out.string() + ".d");
        writeImage(out, "UDRW");
        progress();
        std::printf("created: %s\n", out.c_str());
        return 0;
    }
    if (verb == "convert") {
        const fs::path in = arguments.at(1);
        const fs::path out = valueAfter(arguments, "-o");
        const std::string volume = volumeOf(in);
        if (volume.empty() || !fs::exists(volume))
            return fail("convert failed - No such file or directory");
        fs::remove_all(out.string() + ".d");
        copyInto(volume, out.string() + ".d");
        copyFinderInfo(volume, out.string() + ".d");
        writeImage(out, valueAfter(arguments, "-format"));
        progress();
        std::printf("created: %s\n", out.c_str());
        return 0;
    }
    if (verb == "verify") {
        const fs::path image = arguments.back();
        const std::string volume = volumeOf(image);
        if (volume.empty() || !fs::exists(volume))
            return fail("verify failed - checksum mismatch");
        progress();
        std::printf("hdiutil: verify: checksum of \"%s\" is VALID\n", image.c_str());
        return 0;
    }
    if (verb == "attach") {
        const fs::path image = arguments.at(1);
        const fs::path mountPoint = valueAfter(arguments, "-mountpoint");
        const bool readWrite = arguments.back() == "-readwrite";
        const std::string volume = volumeOf(image);
        if (volume.empty() || !fs::exists(volume))
            return fail("attach failed - No such file or directory");
        // Recorded before the volume shows, as the real tool claims its mount point first: an
        // attach stopped halfway is still ended by a detach.
        std::ofstream(registry, std::ios::app)
            << mountPoint.string() << '\t' << volume << '\t' << (readWrite ? "rw" : "ro") << '\n';
        copyInto(volume, mountPoint);
        copyFinderInfo(volume, mountPoint);
        if (readWrite) {
            fs::create_directories(mountPoint / ".fseventsd");
            fs::create_directories(mountPoint / ".Trashes");
        }
        std::printf("/dev/disk4s1\tApple_HFS\t%s\n", mountPoint.c_str());
        return 0;
    }
    if (verb == "detach") {
        const std::string mountPoint = arguments.at(1);
        std::vector<std::string> kept;
        bool found = false;
        for (const std::string& line : lines(registry)) {
            const std::vector<std::string> fields = split(line, '\t');
            if (found || fields.at(0) != mountPoint) {
                kept.push_back(line);
                continue;
            }
            found = true;
            if (fields.at(2) == "rw") {
                const fs::path volume = fields.at(1);
                fs::remove_all(volume);
                copyInto(mountPoint, volume);
                copyFinderInfo(mountPoint, volume);
            }
            emptyFolder(mountPoint);
        }
        if (!found)
            return fail("detach failed - No such file or directory");
        std::ofstream out(registry, std::ios::trunc);
        for (const std::string& line : kept)
            out << line << '\n';
        std::printf("\"disk4\" ejected.\n");
        return 0;
    }
    return fail("unknown verb " + verb);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string log = environment("FAKE_HDIUTIL_LOG");
    const std::string verb = arguments.empty() ? "" : arguments[0];
    const std::vector<std::string> earlier = log.empty() ? std::vector<std::string>() : lines(log);
    int ordinal = 1;
    for (const std::string& line : earlier)
        ordinal += split(line, '\t').at(0) == verb ? 1 : 0;
    if (!log.empty()) {
        std::ofstream out(log, std::ios::app);
        for (size_t i = 0; i < arguments.size(); ++i)
            out << (i ? "\t" : "") << arguments[i];
        out << '\n';
    }

    if (!environment("FAKE_HDIUTIL_PLAY").empty()) {
        const bool slow = listed(environment("FAKE_HDIUTIL_SLOW"), verb, ordinal);
        if (slow && verb != "attach")
            ::sleep(30);
        int status = 0;
        if (listed(environment("FAKE_HDIUTIL_FAIL"), verb, ordinal))
            status = fail(verb + " failed - Resource busy");
        else
            status = play(arguments, verb);
        std::fflush(stdout);
        if (slow && verb == "attach")
            ::sleep(30);
        return status;
    }

    const int status = exitFor(int(earlier.size()));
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
