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

// A binary array naming one string of `length` bytes `references` times: a copy of the string
// for each reference is `references` times `length` bytes.
QByteArray sharedLeaf(int references, int length);

// An XML string of `count` "&amp;" references.
QByteArray entityReferences(int count);

// An XML dictionary of 2^blocks keys, each `blocks` blocks of "Aa" or "B@": keys a hash of the
// form h * 31 + c cannot tell apart.
QByteArray collidingKeys(int blocks);

// An XML dictionary of the key "k" `count` times, with the integers 0 to count - 1.
QByteArray repeatedKey(int count);

// A binary array of `dictionaries` dictionaries whose headers lie inside each other's lists of
// keys, each of `entries` entries.
QByteArray overlappingDictionaries(int dictionaries, int entries);

// A real-looking information list `levels` containers deep: the top dictionary names the app
// ("com.example.deep", executable "Deep") and under "Nested" holds dictionaries {level, inner}
// down to an array of `records` records {index: N, flag0...flag7: the bits of N}. In XML, and in
// binary form with each key and value written once, as a writer that shares equal objects does:
// many nodes to a byte, deep down, which a rule on the sum of the nodes' depths refused.
QByteArray deepInfoPlistXML(int levels, int records);
QByteArray deepInfoPlistBinary(int levels, int records);

struct Sample {
    const char* what;
    QByteArray bytes;
};

// Lists every reader of property lists from outside refuses, quickly and in little memory:
// 200,000 nested arrays in XML and in binary form (past the cap on nesting; libplist's recursion
// overflowed the stack), 30 levels of shared references (2^31 nodes
// copied), a string named thousands of times (92 KB that copied make a gigabyte) and dictionaries
// overlapping in each other's keys (24 million entries); the last three past the cap on cost.
std::vector<Sample> refusedByEveryReader();

// For a death test's child: 0 when `refused` holds for every one of those lists and none of them
// raised the process's peak resident memory by more than 32 MiB, else one more than the index of
// the first that failed. (libplist gives up quietly where memory runs out, so a refusal alone
// does not tell a list measured from one expanded until the memory was gone.)
int firstAccepted(const std::function<bool(const QByteArray&)>& refused);

} // namespace vantle::test::HostilePropertyLists
