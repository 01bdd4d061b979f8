#pragma once

#include <QByteArray>
#include <functional>
#include <vector>

namespace vantle::test::HostilePropertyLists {

// `levels` arrays, each inside the one before, the innermost empty: in XML...
QByteArray nestedXML(int levels);
// ...and in binary form.
QByteArray nestedBinary(int levels);

// A binary list of `levels` arrays, each naming the next one twice, the last an integer: a few
// bytes a level, but copied reference by reference it makes 2^(levels + 1) - 1 nodes.
QByteArray sharedReferences(int levels);

// A binary list of `levels` arrays, each inside the one before, the innermost naming one integer
// `width` times.
QByteArray wideAtDepth(int levels, int width);

// A binary list whose top object is a dictionary of `entries` entries (all the key "k" and the
// value "v") that `names` more offset-table entries name as well. With `keyWithNul`, one more
// dictionary after them has a key holding a NUL.
QByteArray dictionaryNamedManyTimes(int names, int entries, bool keyWithNul = false);

struct Sample {
    const char* what;
    QByteArray bytes;
};

// The lists every reader of property lists from outside refuses, quickly and in little memory:
// 200,000 nested arrays in XML and in binary form (libplist's recursion overflows the stack)
// and 30 levels of shared references (2^31 nodes).
std::vector<Sample> refusedByEveryReader();

// For a death test's child: 0 when `refused` holds for every one of those lists and none of them
// raised the process's peak resident memory by more than 32 MiB, else one more than the index of
// the first that failed. (libplist gives up quietly where memory runs out, so a refusal alone
// does not tell a list measured from one expanded until the memory was gone.)
int firstAccepted(const std::function<bool(const QByteArray&)>& refused);

} // namespace vantle::test::HostilePropertyLists
