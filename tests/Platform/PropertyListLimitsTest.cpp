#include "Platform/PropertyListLimits.h"

#include "Platform/PropertyListTree.h"
#include "Support/AddressSpaceLimit.h"
#include "Support/HostilePropertyLists.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace vantle::platform {
namespace {

namespace Hostile = test::HostilePropertyLists;
using PropertyListLimits::kDeepestNesting;

// Containers on the longest path of a tree libplist built, counted without recursion.
int nestingOf(plist_t root) {
    int deepest = 0;
    std::vector<std::pair<plist_t, int>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [node, above] = pending.back();
        pending.pop_back();
        const plist_type type = plist_get_node_type(node);
        if (type != PLIST_ARRAY && type != PLIST_DICT)
            continue;
        deepest = std::max(deepest, above + 1);
        if (type == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
                pending.push_back({plist_array_get_item(node, i), above + 1});
        } else {
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            for (;;) {
                plist_t value = nullptr;
                plist_dict_next_item(node, iterator, nullptr, &value);
                if (!value)
                    break;
                pending.push_back({value, above + 1});
            }
            std::free(iterator);
        }
    }
    return deepest;
}

QByteArray parsed(const QByteArray& body) {
    QByteArray list = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    list += body;
    list += "</plist>";
    return list;
}

// Containers nested `levels` deep, each level written with `open` and `close` around the next,
// `innermost` inside the last.
QByteArray nestedWith(int levels, const QByteArray& open, const QByteArray& innermost,
                      const QByteArray& close) {
    QByteArray body;
    for (int level = 0; level < levels; ++level)
        body += open;
    body += innermost;
    for (int level = 0; level < levels; ++level)
        body += close;
    return parsed(body);
}

// Markup that a reader unlike libplist's would take for closing tags, or for empty elements,
// and so count too shallow: each is a list libplist reads at the cap and one that goes past it.
TEST(PropertyListLimits, NestingIsCountedAsLibplistReadsTheMarkup) {
    const struct {
        const char* what;
        QByteArray open;
        QByteArray close;
        QByteArray innermost = {};
    } kCases[] = {
        {"plain arrays", "<array>", "</array>"},
        {"dictionaries", "<dict><key>k</key>", "</dict>", "<true/>"},
        {"closing tags inside comments", "<array><!-- </array></array> -->", "</array>"},
        {"closing tags inside a comment that \"<!-->\" opens", "<array><!--></array></array>-->", "</array>"},
        {"closing tags inside CDATA", "<array><string><![CDATA[</array></array>]]></string>", "</array>"},
        {"closing tags inside an instruction", "<array><?x </array></array> ?>", "</array>"},
        {"an instruction's end inside quotes", "<array><?x \"?></array>\" ?>", "</array>"},
        {"closing tags inside a document type", "<array><!DOCTYPE x [ </array> ]>", "</array>"},
        {"an empty element's end inside quotes", "<array a=\"/>\">", "</array>"},
        {"a NUL ending the tag's name", QByteArray("<array\0x>", 9), "</array>"},
        {"white space before the end", "<array >", "</array\n>"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const QByteArray atTheCap = nestedWith(kDeepestNesting, c.open, c.innermost, c.close);
        ASSERT_TRUE(PropertyListLimits::allow(atTheCap));
        const PropertyListTree tree = parsePropertyList(atTheCap.constData(), size_t(atTheCap.size()));
        ASSERT_TRUE(tree) << "libplist reads the list";
        EXPECT_EQ(nestingOf(tree.get()), kDeepestNesting);

        const QByteArray past = nestedWith(kDeepestNesting + 1, c.open, c.innermost, c.close);
        EXPECT_FALSE(PropertyListLimits::allow(past));
        EXPECT_FALSE(parsePropertyList(past.constData(), size_t(past.size())));
    }
}

// libplist walks and frees a tree by recursion: 200,000 levels (1.4 MB of XML) overflowed the
// stack.
TEST(PropertyListLimits, ListsNestedPastTheCapAreRefusedInBothForms) {
    const struct {
        const char* what;
        std::function<QByteArray(int)> make;
    } kForms[] = {{"XML", Hostile::nestedXML}, {"binary", Hostile::nestedBinary}};
    for (const auto& form : kForms) {
        SCOPED_TRACE(form.what);
        const QByteArray atTheCap = form.make(kDeepestNesting);
        const PropertyListTree tree = parsePropertyList(atTheCap.constData(), size_t(atTheCap.size()));
        ASSERT_TRUE(tree);
        EXPECT_EQ(nestingOf(tree.get()), kDeepestNesting);
        for (const int levels : {kDeepestNesting + 1, 200000}) {
            const QByteArray deep = form.make(levels);
            EXPECT_FALSE(parsePropertyList(deep.constData(), size_t(deep.size()))) << levels;
        }
    }
}

// libplist copies a binary list's object once per reference: what the copies would make is
// counted from the file, each container once.
TEST(PropertyListLimits, BinaryListsAreRefusedPastTheirNodeBudget) {
    // An array naming itself (object 0 at offset 8: 0xA1 0x00), which no expansion ends.
    const QByteArray loop = QByteArray::fromHex("62706c6973743030" // bplist00
                                                "a10008"
                                                "000000000000"
                                                "0101"
                                                "0000000000000001"
                                                "0000000000000000"
                                                "000000000000000a");
    const struct {
        const char* what;
        QByteArray bytes;
        bool allowed;
    } kCases[] = {
        {"2^16 - 1 nodes from 15 levels", Hostile::sharedReferences(15), true},
        {"2^17 - 1 nodes from 16 levels", Hostile::sharedReferences(16), false},
        {"2^23 - 1 nodes from the 131 bytes of 22 levels", Hostile::sharedReferences(22), false},
        {"one integer named 100,000 times", Hostile::wideAtDepth(1, 100000), true},
        {"the same, 200 levels down", Hostile::wideAtDepth(200, 100000), false},
        {"one dictionary named 1,000 times", Hostile::dictionaryNamedManyTimes(1000, 1000), true},
        {"an array inside itself", loop, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PropertyListLimits::allow(c.bytes), c.allowed);
        EXPECT_EQ(bool(parsePropertyList(c.bytes.constData(), size_t(c.bytes.size()))), c.allowed);
    }
}

// 40 levels would make 2^41 nodes: refused without the memory libplist would take for them
// (given a quarter of a gigabyte, libplist alone fills it and then gives up).
TEST(PropertyListLimitsDeathTest, SharedReferencesAreRefusedWithoutTheirExpansion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray bytes = Hostile::sharedReferences(40);
    EXPECT_EXIT(test::exitWithinAddressSpace(
                    256 << 20,
                    [&] {
                        rusage before{};
                        ::getrusage(RUSAGE_SELF, &before);
                        const bool read = bool(parsePropertyList(bytes.constData(), size_t(bytes.size())));
                        rusage after{};
                        ::getrusage(RUSAGE_SELF, &after);
                        return read || after.ru_maxrss - before.ru_maxrss > 32 * 1024;
                    }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace vantle::platform
