#pragma once

#include <memory>
#include <plist/plist.h>
#include <type_traits>

namespace vantle::platform {

// The one owner of a libplist tree, which the system builds only to write lists of its own
// (PropertyListData): the root frees the whole tree when the owner goes, so no return path
// forgets plist_free. Nodes reached inside the tree stay plain plist_t (the tree owns them).
// Lists from outside are read by PropertyListReader, never by libplist.
struct PropertyListFree {
    void operator()(plist_t node) const {
        if (node)
            plist_free(node);
    }
};
using PropertyListTree = std::unique_ptr<std::remove_pointer_t<plist_t>, PropertyListFree>;

} // namespace vantle::platform
