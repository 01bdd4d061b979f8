#include "Platform/PropertyListKeyCheck.h"

#include "Platform/PropertyListTree.h"
#include "Support/HostilePropertyLists.h"

#include <QByteArray>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vantle::platform {
namespace {

// {"files": {<key>: <value>}} in binary form, as Python's plistlib writes it.
const struct {
    const char* what;
    const char* hex;
    bool readable;
} kCases[] = {
    // The reproducer of a sealed-resources file that made libplist abort the tool.
    {"a UTF-16 key holding a NUL",
     "62706c6973743030d101025566696c6573d103046300e9000000624178080b11141b00000000000001010000000000000005000"
     "0"
     "000000000000000000000000001d",
     false},
    {"an ASCII key holding a NUL",
     "62706c6973743030d101025566696c6573d10304536100624178080b1114180000000000000101000000000000000500000000"
     "00000000000000000000001a",
     false},
    {"a NUL in a value, none in a key",
     "62706c6973743030d101025566696c6573d103046200e9006253610062080b11141900000000000001010000000000000005000"
     "0000000000000000000000000001d",
     true},
};

// Walks every dictionary entry as the seal reader does; the key getter is where libplist aborts.
int entryCount(plist_t node) {
    if (plist_get_node_type(node) != PLIST_DICT)
        return 0;
    int count = 0;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        std::free(key);
        if (!value)
            break;
        count += 1 + entryCount(value);
    }
    std::free(iterator);
    return count;
}

// What the check lets through can be walked entry by entry without an abort.
TEST(PropertyListKeyCheck, KeysWithANulAreFoundBeforeLibplistReadsThem) {
    for (const auto& c : kCases) {
        const QByteArray bytes = QByteArray::fromHex(c.hex);
        EXPECT_EQ(binaryPropertyListHasKeyWithNul(bytes), !c.readable) << c.what;
        if (!c.readable)
            continue;
        const PropertyListTree tree = parsePropertyList(bytes.constData(), size_t(bytes.size()));
        ASSERT_TRUE(tree) << c.what;
        EXPECT_EQ(entryCount(tree.get()), 2) << c.what;
    }
}

// One dictionary of 100,000 entries named by 200,000 offset-table entries: walked once per name,
// the check took hours; the key with a NUL after them is still found.
TEST(PropertyListKeyCheck, ADictionaryNamedManyTimesIsLookedAtOnce) {
    const QByteArray clean = test::HostilePropertyLists::dictionaryNamedManyTimes(200000, 100000);
    EXPECT_FALSE(binaryPropertyListHasKeyWithNul(clean));
    const QByteArray withNul = test::HostilePropertyLists::dictionaryNamedManyTimes(200000, 100000, true);
    EXPECT_TRUE(binaryPropertyListHasKeyWithNul(withNul));
}

TEST(PropertyListKeyCheck, XMLAndDamagedBytesAreLeftToLibplist) {
    const QByteArray xml =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b</string>"
        "</dict></plist>";
    EXPECT_FALSE(binaryPropertyListHasKeyWithNul(xml));
    EXPECT_TRUE(parsePropertyList(xml.constData(), size_t(xml.size())));
    // A trailer that points everywhere and nowhere.
    QByteArray damaged("bplist00");
    damaged.append(32, '\xff');
    EXPECT_FALSE(binaryPropertyListHasKeyWithNul(damaged));
}

} // namespace
} // namespace vantle::platform
