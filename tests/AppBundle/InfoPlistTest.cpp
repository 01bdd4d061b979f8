/*
 * Feeds property lists to InfoPlist::parse and checks that it returns the top-level entries whose
 * values are text, or no value when the bytes hold no usable dictionary. The lists come from the
 * fixture, from a generator of deep and hostile lists, from bytes written in place and from
 * Python, so the parser is not tested against a single writer. The hostile lists are parsed in a
 * child process with limited memory, where a crash or runaway allocation becomes a failed test and
 * does not end the run.
 */
#include "AppBundle/InfoPlist.h"

#include "AppBundle/AppBundleFixture.h"
#include "Support/AddressSpaceLimit.h"
#include "Support/HostilePropertyLists.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::plistBytes;

// Mixes text with a boolean, an integer and a list, and has one value outside ASCII, which the two
// formats store differently.
const QVariantMap kSampleEntries{
    {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.Café")},
    {QStringLiteral("CFBundleVersion"), QStringLiteral("42")},
    {QStringLiteral("LSRequiresNativeExecution"), true},
    {QStringLiteral("NSHighResolutionCapable"), 1},
    {QStringLiteral("CFBundleDocumentTypes"), QStringList{QStringLiteral("a")}},
};
// The two text entries of the five above; the others must be left out, not turned into text.
const InfoPlist::Strings kSampleStrings{
    {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.Café")},
    {QStringLiteral("CFBundleVersion"), QStringLiteral("42")}};

// Expected from lists that are deep and large but acceptable, so limits meant for hostile lists
// must still let 48 levels and 20,000 records through.
const InfoPlist::Strings kDeepStrings{
    {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.deep")},
    {QStringLiteral("CFBundleExecutable"), QStringLiteral("Deep")}};

TEST(InfoPlist, ParsesTheTopLevelStringsOfEveryFormatAndRefusesTheRest) {
    // Kept in a variable because a later row cuts it in half. That loses the trailer at the end,
    // without which a binary list's top object cannot be found.
    const QByteArray binary = plistBytes(kSampleEntries, true);
    const struct {
        const char* label;
        // The random bytes contain a zero, so their length is given: 3 bytes, the 9 characters of
        // " garbage " and 2 more make 14. Without it the array would end before the zero.
        QByteArray bytes;
        // No value means refused, which differs from an empty map: an empty dictionary is a valid
        // list.
        std::optional<InfoPlist::Strings> expected;
    } cases[] = {
        {"xml", plistBytes(kSampleEntries, false), kSampleStrings},
        {"binary", binary, kSampleStrings},
        {"48 levels deep with 20,000 records, XML", test::HostilePropertyLists::deepInfoPlistXML(48, 20000),
         kDeepStrings},
        {"48 levels deep with 20,000 records, binary",
         test::HostilePropertyLists::deepInfoPlistBinary(48, 20000), kDeepStrings},
        {"empty dictionary", plistBytes({}, true), InfoPlist::Strings{}},
        {"top level is an array",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>",
         std::nullopt},
        {"binary cut short", binary.left(binary.size() / 2), std::nullopt},
        {"random bytes", QByteArray("\x13\x99\xfe garbage \x00\x01", 14), std::nullopt},
        {"nothing", QByteArray(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(InfoPlist::parse(c.bytes), c.expected);
    }
}

// libplist 2.2 asserts when it copies a key holding U+0000 (as iterating a dictionary does);
// such a key must neither stop the process nor hide the keys around it.
TEST(InfoPlist, AKeyHoldingANulCharacterLeavesTheOtherKeysReadable) {
    // The odd key has ordinary keys on both sides, so stopping at it would lose the last two.
    const QByteArray bytes = test::binaryPlistOfStrings({
        {QStringLiteral("CFBundleName"), QStringLiteral("Nul Key")},
        {QStringLiteral("Evil") + QChar(0) + QStringLiteral("Key"), QStringLiteral("x")},
        {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.nul")},
        {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0")},
    });
    // The odd key is dropped whole; it must not turn up shortened to "Evil" either.
    EXPECT_EQ(InfoPlist::parse(bytes),
              (InfoPlist::Strings{{QStringLiteral("CFBundleName"), QStringLiteral("Nul Key")},
                                  {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.nul")},
                                  {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0")}}));
}

// Lists nested too deep for libplist's recursion, or whose shared references it would copy into
// gigabytes: a chosen app with such an Info.plist once ended the application.
TEST(InfoPlistDeathTest, HostileListsAreRefusedInLittleMemory) {
    // This style starts the test program afresh for the child instead of only forking, so threads
    // already running here cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 128 << 20 is 134,217,728 bytes, or 128 MiB. The child passes only by exiting with code 0;
    // being killed by a signal fails the test.
    EXPECT_EXIT(test::exitWithinAddressSpace(128 << 20,
                                             [] {
                                                 return test::HostilePropertyLists::firstAccepted(
                                                     [](const QByteArray& bytes) {
                                                         // True means that the list was refused, the reverse
                                                         // of parse's own success.
                                                         return !InfoPlist::parse(bytes).has_value();
                                                     });
                                             }),
                ::testing::ExitedWithCode(0), "");
}

// A binary list written by another implementation, Python's plistlib.
TEST(InfoPlist, ReadsABinaryListWrittenByPython) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QProcess process;
    // The arguments go to Python directly, without a shell, so the quotes in the script need no
    // escaping. sys.stdout.buffer takes raw bytes, which a binary list needs.
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import plistlib,sys;sys.stdout.buffer.write(plistlib.dumps("
                                          "{'CFBundleName':'Ünïcode ✓','CFBundleVersion':7},"
                                          "fmt=plistlib.FMT_BINARY))")});
    ASSERT_TRUE(process.waitForFinished());
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    // CFBundleVersion is the integer 7 here, so only the name is expected back.
    EXPECT_EQ(InfoPlist::parse(process.readAllStandardOutput()),
              (InfoPlist::Strings{{QStringLiteral("CFBundleName"), QStringLiteral("Ünïcode ✓")}}));
}

} // namespace
} // namespace vantle
