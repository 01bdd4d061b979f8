#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace vantle::fuzz::LibplistScreen {

// What the differential target may give libplist: it builds, copies and frees a tree by
// recursion, one stack frame per level, and expands a binary list's references by copying what
// they name, so a list is measured against these caps before libplist sees it.

// Containers inside containers. Real lists nest a handful of levels; a few hundred frames of
// libplist's stay far inside any thread's stack, even in a sanitizer build.
inline constexpr int kDeepestNesting = 256;

// Nodes libplist may make of a binary list: one per byte of the list (a list whose references
// name each container once makes at most that many) plus a small allowance.
inline constexpr qint64 kNodesBeyondSize = 65536;

// libplist looks at every container above a node for a loop, so reading a binary list costs the
// sum of its nodes' depths; allowed: this many times the node budget.
inline constexpr qint64 kLevelsPerNode = 16;

// Whether libplist may read these property-list bytes: false for a list nested deeper than
// kDeepestNesting or a binary list that would expand past its node budget, and for a binary list
// whose objects cannot be followed. Time and memory are linear in the size of the bytes.
bool allow(QByteArrayView bytes);

} // namespace vantle::fuzz::LibplistScreen
