#pragma once

#include <cstddef>
#include <memory>
#include <plist/plist.h>
#include <type_traits>

namespace vantle::platform {

// The one owner of a libplist tree: the root frees the whole tree when the owner goes, so no
// return path forgets plist_free. Nodes reached inside the tree stay plain plist_t (the tree
// owns them).
struct PropertyListFree {
    void operator()(plist_t node) const {
        if (node)
            plist_free(node);
    }
};
using PropertyListTree = std::unique_ptr<std::remove_pointer_t<plist_t>, PropertyListFree>;

// A tree parsed from XML or binary property-list bytes; empty when libplist cannot read them or
// when they go past PropertyListLimits (nested too deep, or a binary list whose shared
// references would expand far beyond its size), which libplist is never given.
// Walking its dictionaries entry by entry aborts the process on a key holding a NUL (libplist 2.2
// asserts in its key getter): bytes from outside are checked with PropertyListKeyCheck first.
PropertyListTree parsePropertyList(const char* bytes, std::size_t length);

} // namespace vantle::platform
