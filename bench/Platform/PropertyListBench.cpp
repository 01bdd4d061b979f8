// What reading a property list from outside costs at the edge of the caps: for each shape, the
// list's size, what the reader answered, what it was charged, its time and the peak memory it
// added (each shape read in a child process of its own, so one peak does not hide the next).
#include "Platform/PropertyListReader.h"
#include "Support/HostilePropertyLists.h"

#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vantle;
namespace Hostile = test::HostilePropertyLists;
using platform::PropertyList;

namespace {

long peakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

const char* answer(const PropertyList& list) {
    switch (list.refusal()) {
    case PropertyList::Refusal::None:
        return "read";
    case PropertyList::Refusal::NotWellFormed:
        return "not well-formed";
    case PropertyList::Refusal::NotAPropertyList:
        return "no property list";
    case PropertyList::Refusal::TooCostly:
        return "too costly";
    }
    return "?";
}

// The largest n for which `make(n)` stays within `bytes`, n a power of two times `step` or so.
int largestWithin(qint64 bytes, const std::function<QByteArray(int)>& make, int start) {
    int n = start;
    while (make(n * 2).size() <= bytes)
        n *= 2;
    for (int step = n / 2; step > 0; step /= 2) {
        if (make(n + step).size() <= bytes)
            n += step;
    }
    return n;
}

void measure(const char* what, const std::function<QByteArray()>& make) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const QByteArray bytes = make();
        const long before = peakKilobytes();
        const auto start = std::chrono::steady_clock::now();
        const PropertyList list = platform::PropertyListReader::read(bytes);
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const qint64 cap = bytes.size() * platform::PropertyListReader::kCostPerByte +
                           platform::PropertyListReader::kCostAllowance;
        std::printf("%-58s %8.2f MB  %-16s cost %7.1f MB (%5.1f %% of the cap)  %8.1f ms  +%6.1f MB peak\n",
                    what, bytes.size() / 1e6, answer(list), list.cost() / 1e6,
                    100.0 * list.cost() / double(cap), milliseconds, (peakKilobytes() - before) / 1024.0);
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char** argv) {
    const qint64 mebibytes = argc > 1 ? std::atoll(argv[1]) : 16;
    const qint64 size = mebibytes << 20;
    std::printf(
        "Lists of up to %lld MiB (the cap on an Info.plist is 16 MiB; a disk image's list, a seal and a "
        ".DS_Store may be 64 MiB)\n",
        static_cast<long long>(mebibytes));

    const auto trues = [](int count) {
        QByteArray out = QByteArray("<true/>").repeated(count);
        out.prepend("<plist><array>");
        out.append("</array></plist>");
        return out;
    };
    const int manyTrues = largestWithin(size, trues, 1024);
    measure("XML: <true/> after <true/> in one array", [&] { return trues(manyTrues); });
    const int references = largestWithin(size, Hostile::entityReferences, 1024);
    measure("XML: one string of &amp; references", [&] { return Hostile::entityReferences(references); });
    int blocks = 1;
    while (Hostile::collidingKeys(blocks + 1).size() <= size && blocks < 24)
        ++blocks;
    measure("XML: keys of one hash, \"Aa\" and \"B@\" blocks",
            [&] { return Hostile::collidingKeys(blocks); });
    const int repeats = largestWithin(size, Hostile::repeatedKey, 1024);
    measure("XML: one key over and over", [&] { return Hostile::repeatedKey(repeats); });
    const int xmlRecords = largestWithin(
        size, [](int n) { return Hostile::deepInfoPlistXML(48, n); }, 1024);
    measure("XML: 48 levels, records at the bottom",
            [&] { return Hostile::deepInfoPlistXML(48, xmlRecords); });
    measure("XML: nested as deep as the cap allows",
            [] { return Hostile::nestedXML(platform::PropertyListReader::kDeepestNesting); });

    const int binaryRecords = largestWithin(
        size, [](int n) { return Hostile::deepInfoPlistBinary(48, n); }, 1024);
    measure("binary: 48 levels, records at the bottom (keys shared)",
            [&] { return Hostile::deepInfoPlistBinary(48, binaryRecords); });
    // References four bytes wide to one 64-byte string: each copy costs less than the cap pays
    // for its reference, so the whole list is read.
    measure("binary: one 64-byte string named all over the list",
            [&] { return Hostile::sharedLeaf(int(size / 4), 64); });
    measure("binary: a 32 KiB string named 30,000 times",
            [] { return Hostile::sharedLeaf(30000, 32 << 10); });
    measure("binary: 3,000 dictionaries inside each other's keys",
            [] { return Hostile::overlappingDictionaries(3000, 8000); });
    measure("binary: 40 levels of shared references", [] { return Hostile::sharedReferences(40); });
    measure("binary: nested as deep as the cap allows",
            [] { return Hostile::nestedBinary(platform::PropertyListReader::kDeepestNesting); });
    measure("binary: 200,000 nested arrays", [] { return Hostile::nestedBinary(200000); });
    return 0;
}
