/*
 * Checks that FolderListing returns the names in one folder as raw bytes, without following links
 * or descending, and leaves the reason in errno when it cannot. The fixture fills a temporary
 * folder with awkward entries for each test. A folder is given either by path or as an open
 * descriptor, which stays the caller's to close.
 */
#include "Platform/FolderListing.h"

#include "Support/PermissionsBind.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform {
namespace {

// The longest name a folder holds: 127 two-byte "é" and one byte, 255 bytes.
const QByteArray kLongName = QByteArray("\xc3\xa9").repeated(127) + 'x';

// A folder with what a bundle or volume from elsewhere may hold.
class FolderListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        make("plain", [](const QByteArray& path) {
            return QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly);
        });
        make(kLongName, [](const QByteArray& path) { return ::mkdir(path.constData(), 0700) == 0; });
        make("not UTF-8 \xff", [](const QByteArray& path) { return ::mkdir(path.constData(), 0700) == 0; });
        make("dangling",
             [](const QByteArray& path) { return ::symlink("/nowhere/at all", path.constData()) == 0; });
        make("sub", [](const QByteArray& path) { return ::mkdir(path.constData(), 0700) == 0; });
        make("sub/inner", [](const QByteArray& path) { return ::mkdir(path.constData(), 0700) == 0; });
        make("to-folder", [](const QByteArray& path) { return ::symlink("sub", path.constData()) == 0; });
        make("locked", [](const QByteArray& path) { return ::mkdir(path.constData(), 0) == 0; });
    }
    // Runs before m_folder's destructor removes the tree, so "locked", made with no permissions,
    // can be opened again by then.
    void TearDown() override {
        ::chmod(path("locked").constData(), 0700);
        // Qt cannot remove a name that is not UTF-8, so that one goes by its bytes.
        ::rmdir(path("not UTF-8 \xff").constData());
    }

    // An ASSERT leaves only this function, but gtest skips the test's body after a fatal failure
    // in SetUp, so no test runs on a half-built folder.
    template <typename Maker> void make(const QByteArray& relative, Maker maker) {
        ASSERT_TRUE(maker(path(relative))) << relative.constData();
    }
    // Joins bytes and not QStrings, because decoding "\xff" as UTF-8 would lose the byte and name
    // another entry.
    QByteArray path(const QByteArray& relative) const {
        return QFile::encodeName(m_folder.path()) + '/' + relative;
    }

    QTemporaryDir m_folder;
};

// The system returns a folder's entries in no fixed order, so lists are compared sorted.
std::vector<QByteArray> sorted(std::vector<QByteArray> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FolderListingTest, NamesEveryEntryAsStoredAndEntersNoLink) {
    const std::optional<std::vector<QByteArray>> names = FolderListing::names(path(""));
    ASSERT_TRUE(names) << std::strerror(errno);
    const std::vector<QByteArray> expected{"dangling", "locked",    "not UTF-8 \xff", "plain",
                                           "sub",      "to-folder", kLongName};
    EXPECT_EQ(sorted(*names), sorted(expected));
}

TEST_F(FolderListingTest, AFolderThatCannotBeListedIsReportedWithTheReason) {
    // A superuser could list a folder of mode 0, and the first case would then succeed; the object
    // is kept for the whole loop.
    const test::PermissionsBind permissions;
    if (!permissions.holds())
        GTEST_SKIP() << "the superuser's capabilities cannot be set aside here";
    const struct {
        const char* rule;
        QByteArray relative;
        std::vector<int> errors; // any of these
    } cases[] = {
        {"a folder it may not read", "locked", {EACCES}},
        {"a link to a folder is not followed", "to-folder", {ELOOP, ENOTDIR}},
        {"a dangling link", "dangling", {ELOOP, ENOTDIR}},
        {"a file", "plain", {ENOTDIR}},
        {"nothing at all", "missing", {ENOENT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Cleared so that a reason left by the case before cannot satisfy this one: the two link
        // cases accept the same values.
        errno = 0;
        EXPECT_EQ(FolderListing::names(path(c.relative)), std::nullopt);
        EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), errno), c.errors.end()) << std::strerror(errno);
    }
}

TEST_F(FolderListingTest, AnOpenFolderIsListedFromItsStartAndStaysOpen) {
    const int folder = ::open(path("sub").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    EXPECT_EQ(FolderListing::names(folder), std::vector<QByteArray>{"inner"});
    // Reading a folder moves the position kept with its open descriptor, so a listing that did not
    // go back to the start would find nothing here.
    EXPECT_EQ(FolderListing::names(folder), std::vector<QByteArray>{"inner"})
        << "a second listing reads it all again";
    // Closing succeeds only if the listings left the descriptor open; otherwise it would fail with
    // EBADF.
    EXPECT_EQ(::close(folder), 0);
}

} // namespace
} // namespace vantle::platform
