/*
 * Feeds PropertyListReader lists written by libplist, by Python, by hand and by generators of
 * awkward shapes. read() returns a PropertyList that the tests either walk from its root or ask
 * for its refusal, the reason why there is no root. Values are compared with libplist's own
 * reading of the same bytes or with literals. Cost is a result as well: list.cost() is held
 * against a cap that grows in proportion to the input, and input that would pass it is expected to
 * be refused as TooCostly. Behaviour that could differ between the XML and binary forms is checked
 * in both.
 */
#include "Platform/PropertyListReader.h"

#include "Platform/PropertyListData.h"
#include "Platform/PropertyListTree.h"
#include "Support/HostilePropertyLists.h"
#include "Support/LibplistAgreement.h"

#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>
#include <plist/plist.h>

namespace vantle::platform {
namespace {

namespace Hostile = test::HostilePropertyLists;
using Refusal = PropertyList::Refusal;
using Type = PropertyList::Type;
using Value = PropertyList::Value;

// The most a list may cost for its size: a fixed charge per input byte plus a flat allowance,
// which keeps very short lists from being refused for their fixed overhead. Tests compare
// list.cost() with it after a successful read.
qint64 capOf(const QByteArray& bytes) {
    return bytes.size() * PropertyListReader::kCostPerByte + PropertyListReader::kCostAllowance;
}

// A list of every type, written by libplist in either form: strings of both encodings of a
// binary list (ASCII and UTF-16), integers of every width, negative and past 2^63.
QByteArray everyTypeByLibplist(bool binary) {
    // The root owns every node put into it, so the tree is freed as one when the function returns;
    // the nodes made below need no release of their own.
    const PropertyListTree root(plist_new_dict());
    plist_dict_set_item(root.get(), "ascii", plist_new_string("CFBundleName"));
    // Characters of two, three and four UTF-8 bytes; the last lies past U+FFFF and takes a
    // surrogate pair in UTF-16. The ampersand and angle brackets have to be escaped in the XML
    // form.
    plist_dict_set_item(root.get(), "unicode",
                        plist_new_string("Caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80 & <x>"));
    plist_dict_set_item(root.get(), "empty", plist_new_string(""));
    // The length is passed because the first byte is zero: data can't be measured as a C string.
    plist_dict_set_item(root.get(), "data", plist_new_data("\x00\x01\xfe\xff", 4));
    plist_t integers = plist_new_array();
    // 255 still fits one byte, 65536 needs more than two and 2^40 more than four. The last two,
    // 2^64 - 1 and 2^63, are beyond what a signed 64-bit integer holds.
    for (const uint64_t value :
         {uint64_t(0), uint64_t(255), uint64_t(65536), uint64_t(1) << 40, ~uint64_t(0), uint64_t(1) << 63})
        plist_array_append_item(integers, plist_new_uint(value));
    plist_dict_set_item(root.get(), "integers", integers);
    plist_dict_set_item(root.get(), "real", plist_new_real(-1.5e-3));
    plist_dict_set_item(root.get(), "yes", plist_new_bool(1));
    plist_dict_set_item(root.get(), "no", plist_new_bool(0));
    // Property list dates count seconds from 1 January 2001 UTC. 6940 days of 86400 seconds plus
    // 11045 seconds (03:04:05) make 599627045, which is 2020-01-02T03:04:05Z, the same moment as
    // in the handwritten list.
    plist_dict_set_item(root.get(), "date", plist_new_date(599627045, 0));
    plist_dict_set_item(root.get(), "uid", plist_new_uid(7));
    plist_t inner = plist_new_dict();
    plist_dict_set_item(inner, "empty array", plist_new_array());
    plist_dict_set_item(inner, "empty dictionary", plist_new_dict());
    plist_dict_set_item(root.get(), "inner", inner);
    return binary ? PropertyListData::binary(root.get()) : PropertyListData::xml(root.get());
}

// The way the Mac writes XML lists, and what XML allows around the values.
const QByteArray kHandWrittenXML = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- written by hand -->
<dict>
	<key>CFBundleName</key>
	<string>Tom &amp; Jerry&#x2019;s &lt;App&gt; &#233;</string>
	<key>Script</key>
	<string><![CDATA[if a < b && c > d]]> then</string>
	<key>Spaces</key>
	<string>  two
 lines </string>
	<key>Hex</key>
	<integer>0x10</integer>
	<key>Negative</key>
	<integer>-42</integer>
	<key>Real</key>
	<real>-1.5e-3</real>
	<key>Date</key>
	<date>2020-01-02T03:04:05Z</date>
	<key>Data</key>
	<data>
	AAEC
	Aw==
	</data>
	<key>Flags</key>
	<array><true/><false/></array>
	<key>Nothing</key>
	<dict/>
</dict>
</plist>
)";

// What Python's plistlib writes of a small list, in either form; empty without python3.
QByteArray writtenByPython(bool binary) {
    // The empty result is how a caller learns that there is nothing to compare; the test skips
    // such a case instead of failing on a machine without Python.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return {};
    QProcess process;
    // The script goes to python3 as an argument of its own, with no shell in between, so its
    // quotes need no further escaping. It writes to sys.stdout.buffer because the binary form must
    // not pass through text encoding. %1 completes the constant's name, as in FMT_XML.
    process.start(python,
                  {QStringLiteral("-c"),
                   QStringLiteral("import plistlib,sys,datetime;sys.stdout.buffer.write(plistlib.dumps("
                                  "{'name':'\u00dcn\u00efcode \u2713','n':[1,-2,3.5,2**40],'d':b'\\x00\\x01',"
                                  "'t':True,'when':datetime.datetime(2020,1,2,3,4,5),"
                                  "'nested':{'a':[{'b':'c'}]*3}},fmt=plistlib.FMT_%1))")
                       .arg(binary ? QStringLiteral("BINARY") : QStringLiteral("XML"))});
    process.waitForFinished();
    // A script that ends with an error also gives an empty array, so partial output is not taken
    // for a list.
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

TEST(PropertyListReader, ReadsListsOfEveryKindToTheValuesLibplistReads) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"every type, XML by libplist", everyTypeByLibplist(false)},
        {"every type, binary by libplist", everyTypeByLibplist(true)},
        {"XML written by hand", kHandWrittenXML},
        {"XML by Python", writtenByPython(false)},
        {"binary by Python", writtenByPython(true)},
        {"an information list 48 levels deep, XML", Hostile::deepInfoPlistXML(48, 2000)},
        {"an information list 48 levels deep, binary", Hostile::deepInfoPlistBinary(48, 2000)},
    };
    // The expected values are not spelled out here: libplist reads the same bytes, and an empty
    // string from libplistDisagreement means that both readings match. On a mismatch the string
    // itself is printed, which tells where to look.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.isEmpty())
            continue; // no python3
        const PropertyList list = PropertyListReader::read(c.bytes);
        // Asserted before comparing, so that a refused list is reported by its refusal code rather
        // than as a disagreement.
        ASSERT_TRUE(list.root()) << int(list.refusal());
        EXPECT_EQ(test::libplistDisagreement(c.bytes, list), QString());
    }
}

TEST(PropertyListReader, ReadsTheValuesOfAHandWrittenList) {
    const PropertyList list = PropertyListReader::read(kHandWrittenXML);
    const Value root = list.root();
    // Named, hexadecimal and decimal references all end up as characters: &#x2019; is the curly
    // apostrophe and &#233; is U+00E9.
    EXPECT_EQ(root.value("CFBundleName").string(), QStringLiteral("Tom & Jerry\u2019s <App> \u00e9"));
    // The CDATA section and the plain text after it are one string. Inside the section < and &&
    // stand for themselves.
    EXPECT_EQ(root.value("Script").string(), QStringLiteral("if a < b && c > d then"));
    // White space within a string belongs to its value, including the line break and the spaces at
    // both ends.
    EXPECT_EQ(root.value("Spaces").string(), QStringLiteral("  two\n lines "));
    EXPECT_EQ(root.value("Hex").integer(), 16u);
    // integer() is unsigned, so a negative number comes back in two's complement: -42 reads as
    // 2^64 - 42, or 18446744073709551574.
    EXPECT_EQ(root.value("Negative").integer(), quint64(-42));
    EXPECT_EQ(root.value("Real").real(), -1.5e-3);
    EXPECT_EQ(root.value("Date").date(), 599627045.0);
    // The line breaks and tabs between the base64 groups are skipped: AAEC gives 00 01 02 and Aw==
    // gives 03.
    EXPECT_EQ(root.value("Data").data(), QByteArray::fromHex("00010203"));
    EXPECT_EQ(root.value("Flags").at(0).boolean(), true);
    EXPECT_EQ(root.value("Flags").at(1).boolean(), false);
    EXPECT_TRUE(root.value("Nothing").isDictionary());
    EXPECT_EQ(root.size(), 10);
    // Entries keep the order of the document, so position 0 is the first key written.
    EXPECT_EQ(root.keyAt(0), "CFBundleName");
    // Looking up what isn't there gives a value that tests false, and so does asking a string for
    // a key. Lookups can therefore be chained without checking the type at each step.
    EXPECT_FALSE(root.value("Missing"));
    EXPECT_FALSE(root.value("CFBundleName").value("x"));
}

// The information list of an app 48 containers deep, with 20,000 records at the bottom, as a
// writer of binary lists that shares equal keys and values writes it: within every cap.
TEST(PropertyListReader, ReadsAnInformationList48LevelsDeepInBothForms) {
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        const QByteArray bytes =
            binary ? Hostile::deepInfoPlistBinary(48, 20000) : Hostile::deepInfoPlistXML(48, 20000);
        const PropertyList list = PropertyListReader::read(bytes);
        ASSERT_TRUE(list.root()) << int(list.refusal());
        EXPECT_EQ(list.root().value("CFBundleIdentifier").string(), QStringLiteral("com.example.deep"));
        Value value = list.root().value("Nested");
        // Starts at 2 for the root dictionary and the array that ends the loop; each dictionary
        // passed on the way adds one. The records inside the array are the last level, hence
        // levels + 1 below: 1 + 45 + 1 + 1 = 48.
        int levels = 2;
        while (value.isDictionary()) {
            value = value.value("inner");
            ++levels;
        }
        ASSERT_TRUE(value.isArray());
        EXPECT_EQ(levels + 1, 48);
        ASSERT_EQ(value.size(), 20000);
        const Value last = value.at(19999); // 0b100111000011111
        // Bits 0 to 4 of 19999 are set and bit 5 is clear, so flag4 is true and flag5 false.
        // Checking the last record shows that none before it was dropped or shifted.
        EXPECT_EQ(last.value("index").integer(), 19999u);
        EXPECT_EQ(last.value("flag4").boolean(), true);
        EXPECT_EQ(last.value("flag5").boolean(), false);
        EXPECT_EQ(last.size(), 9);
        EXPECT_LE(list.cost(), capOf(bytes));
    }
}

// Which value a repeated key keeps is what each form has always kept: XML the last (in the
// place of the first), binary the first.
TEST(PropertyListReader, ARepeatedKeyKeepsTheValueOfItsForm) {
    const QByteArray xml = "<plist><dict><key>a</key><string>1</string><key>b</key><string>2</string>"
                           "<key>a</key><string>3</string></dict></plist>";
    // {a: "1", b: "2", a: "3"}
    const QByteArray binary =
        QByteArray::fromHex("62706c6973743030d301020103040551615162513151325133080f1113151700000000"
                            "00000101000000000000000600000000000000000000000000000019");
    const struct {
        const char* what;
        QByteArray bytes;
        const char* kept;
    } cases[] = {{"XML", xml, "3"}, {"binary", binary, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PropertyList list = PropertyListReader::read(c.bytes);
        const Value root = list.root();
        // Three entries are written but two remain, as the second "a" adds none. Position and
        // lookup by name are both checked below, since they have to agree on which value was kept.
        ASSERT_EQ(root.size(), 2);
        EXPECT_EQ(root.keyAt(0), "a");
        EXPECT_EQ(root.at(0).string(), QString::fromLatin1(c.kept));
        EXPECT_EQ(root.value("a").string(), QString::fromLatin1(c.kept));
        EXPECT_EQ(root.value("b").string(), QStringLiteral("2"));
    }
}

// A key is its bytes: one holding U+0000 is neither cut there nor a reason to refuse the list.
TEST(PropertyListReader, ANulInAKeyIsJustAByte) {
    // {"a": "plain", "a\0b" (UTF-16): "nul"}
    const QByteArray bytes =
        QByteArray::fromHex("62706c6973743030d20102030451616300610000006255706c61696e536e756c080d0f"
                            "161c0000000000000101000000000000000500000000000000000000000000000020");
    const PropertyList list = PropertyListReader::read(bytes);
    ASSERT_EQ(list.root().size(), 2);
    EXPECT_EQ(list.root().value("a").string(), QStringLiteral("plain"));
    // The length is given because a view made from the literal alone would end at the zero byte
    // and look up "a". Were the key cut in the reader, both keys would be "a" and the size above
    // would be 1.
    EXPECT_EQ(list.root().value(QByteArrayView("a\0b", 3)).string(), QStringLiteral("nul"));
}

TEST(PropertyListReader, RefusesWhatIsNoPropertyListAndSaysWhy) {
    // Ten characters, ten times, ten times again: &c; stands for just 1000 characters. That is
    // little, so the expected refusal is for the declared entities themselves, not for cost.
    const QByteArray laughs = R"(<?xml version="1.0"?><!DOCTYPE plist [<!ENTITY a "aaaaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>
<plist><string>&c;</string></plist>)";
    const QByteArray external =
        R"(<?xml version="1.0"?><!DOCTYPE plist [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<plist><string>&x;</string></plist>)";
    // The binary form is read from its trailer, the last 32 bytes. With 4 bytes gone, whatever
    // stands at the end is no longer a whole trailer.
    const QByteArray cut = everyTypeByLibplist(true);
    const struct {
        const char* what;
        QByteArray bytes;
        // NotWellFormed is for text that fails as XML, empty input included; NotAPropertyList is
        // for sound XML with the wrong elements in it and for broken binary lists.
        Refusal refusal;
    } cases[] = {
        {"nothing", QByteArray(), Refusal::NotWellFormed},
        {"unclosed", "<plist><array><true/></plist>", Refusal::NotWellFormed},
        {"an undeclared entity", "<plist><string>&nbsp;</string></plist>", Refusal::NotWellFormed},
        {"entities declared in the document", laughs, Refusal::NotWellFormed},
        {"an external entity", external, Refusal::NotWellFormed},
        {"an unknown element", "<plist><foo/></plist>", Refusal::NotAPropertyList},
        {"no value", "<plist></plist>", Refusal::NotAPropertyList},
        {"a value without its key", "<plist><dict><string>x</string></dict></plist>",
         Refusal::NotAPropertyList},
        {"a key after a key", "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",
         Refusal::NotAPropertyList},
        {"an element inside a string", "<plist><string>a<true/></string></plist>", Refusal::NotAPropertyList},
        {"text between values", "<plist><array>x<true/></array></plist>", Refusal::NotAPropertyList},
        {"binary cut short", cut.left(cut.size() - 4), Refusal::NotAPropertyList},
        {"an array inside itself",
         QByteArray::fromHex(
             "62706c6973743030a10008000000000000010100000000000000010000000000000000000000000000000a"),
         Refusal::NotAPropertyList},
        {"a key that is no string",
         QByteArray::fromHex("62706c6973743030d101011003080b0000000000000101000000000000000200000000000000000"
                             "00000000000000d"),
         Refusal::NotAPropertyList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PropertyList list = PropertyListReader::read(c.bytes);
        EXPECT_FALSE(list.root());
        EXPECT_EQ(list.refusal(), c.refusal);
    }
}

// Shapes that cost libplist seconds, minutes or gigabytes: each is read with what it holds, or
// refused once what it would build passes the cap.
TEST(PropertyListReader, HostileShapesAreReadOrRefusedWithinTheCap) {
    const struct {
        const char* what;
        QByteArray bytes;
        // An empty function converts to false, and the loop below uses that to choose between the
        // two outcomes.
        std::function<bool(const Value&)> holds; // none: refused as too costly
    } cases[] = {
        {"640,000 entity references (3.2 MB)", Hostile::entityReferences(640000),
         [](const Value& root) { return root.string() == QString(640000, QLatin1Char('&')); }},
        {"65,536 keys of one hash", Hostile::collidingKeys(16),
         [](const Value& root) {
             // The keys are built from 16 blocks, each "Aa" or "B@", which gives 2^16 = 65536.
             // Under a hash that multiplies by 33 both blocks come to 2242 (65 * 33 + 97 and 66 *
             // 33 + 64). Two keys are looked up to show that equal hashes don't mix up entries.
             return root.size() == 65536 && root.value(QByteArray("B@").repeated(16)).boolean() == true &&
                    root.value(QByteArray(QByteArray("AaB@") + QByteArray("Aa").repeated(14))).boolean() ==
                        true;
         }},
        {"one key 50,000 times (1.8 MB)", Hostile::repeatedKey(50000),
         [](const Value& root) { return root.size() == 1 && root.value("k").integer() == 49999u; }},
        {"200,000 nested arrays in XML", Hostile::nestedXML(200000), {}},
        {"200,000 nested arrays in binary form", Hostile::nestedBinary(200000), {}},
        {"one dictionary named by 300,000 offsets", Hostile::dictionaryNamedManyTimes(300000, 1000),
         [](const Value& root) {
             // The number of offsets doesn't show in the result: the dictionary still has its
             // single entry.
             return root.size() == 1 && root.value("k").string() == QStringLiteral("v");
         }},
        {"30 levels of shared references", Hostile::sharedReferences(30), {}},
        {"a 32 KiB string named 30,000 times", Hostile::sharedLeaf(30000, 32 << 10), {}},
        {"3,000 dictionaries inside each other's keys", Hostile::overlappingDictionaries(3000, 8000), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PropertyList list = PropertyListReader::read(c.bytes);
        if (c.holds) {
            ASSERT_TRUE(list.root()) << int(list.refusal());
            EXPECT_TRUE(c.holds(list.root()));
            EXPECT_LE(list.cost(), capOf(c.bytes));
        } else {
            // The reason matters as much as the refusal: a shape turned down as malformed would
            // not show that the cap works.
            EXPECT_EQ(list.refusal(), Refusal::TooCostly);
        }
    }
}

// Nesting costs no stack: lists nested as deep as the cap allows are read, one level more is
// refused.
TEST(PropertyListReader, ContainersNestedToTheCapAreRead) {
    // Follows the first element of each array in a loop, not by recursion, so the check itself
    // needs no more stack for deeper lists.
    const auto deepest = [](Value value) {
        int levels = 0;
        while (value.isArray()) {
            ++levels;
            value = value.at(0);
        }
        return levels;
    };
    const int cap = PropertyListReader::kDeepestNesting;
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        const auto nested = binary ? Hostile::nestedBinary : Hostile::nestedXML;
        const PropertyList atTheCap = PropertyListReader::read(nested(cap));
        EXPECT_EQ(deepest(atTheCap.root()), cap);
        // Nesting past the limit is reported with the same reason as excess cost, so callers have
        // one refusal for both.
        EXPECT_EQ(PropertyListReader::read(nested(cap + 1)).refusal(), Refusal::TooCostly);
    }
}

// Copies of a shared string are paid for at every reference: the same list is read while
// they fit in its cap and refused once they do not.
TEST(PropertyListReader, ASharedObjectIsPaidForAtEachReference) {
    const QByteArray few = Hostile::sharedLeaf(100, 10000);
    const PropertyList read = PropertyListReader::read(few);
    ASSERT_EQ(read.root().size(), 100);
    // 100 references to 10,000 characters cost more than 1,000,000, although the input holds the
    // string once. Charging it once would let the output outgrow the cap.
    EXPECT_GT(read.cost(), 100 * 10000);
    EXPECT_EQ(read.root().at(99).string(), QString(10000, QLatin1Char('x')));
    // Ten times the references mean 10,000,000 characters to build, while the input grows only by
    // the 900 added references, so the cap hardly rises.
    EXPECT_EQ(PropertyListReader::read(Hostile::sharedLeaf(1000, 10000)).refusal(), Refusal::TooCostly);
}

} // namespace
} // namespace vantle::platform
