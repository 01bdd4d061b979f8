#include "Features/Library/LibraryImport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(LibraryImport, TheFailureLineNamesTheFilesOrIsEmpty) {
    EXPECT_EQ(LibraryImport::failureLine({}), QString());
    AssetLibrary::Added notAdded;
    notAdded.unreadableFileNames = {"a.txt", "b c.png"};
    EXPECT_EQ(LibraryImport::failureLine(notAdded), "Could not import: a.txt, b c.png");
    EXPECT_EQ(LibraryImport::failureLine({}, {"remote.png"}), "Could not import: remote.png");
    notAdded.unsavedFileNames = {"big.png"};
    notAdded.saveError =
        FileSystemError("“index.json” could not be saved in Assets: No space left on device.");
    EXPECT_EQ(LibraryImport::failureLine(notAdded, {"remote.png"}),
              "Could not import: a.txt, b c.png, big.png, remote.png. “index.json” could not be saved in "
              "Assets: No space left on device.");
}

TEST(LibraryImport, ADropKeepsLocalFilesInOrderAndNamesTheRest) {
    const LibraryImport::DroppedFiles dropped = LibraryImport::droppedFiles(
        {QUrl::fromLocalFile("/tmp/One.png"), QUrl("https://example.com/a/Two.png"),
         QUrl::fromLocalFile("/tmp/Three.jpg"), QUrl("https://example.com/")});
    EXPECT_EQ(dropped.paths, (QStringList{"/tmp/One.png", "/tmp/Three.jpg"}));
    EXPECT_EQ(dropped.refused, (QStringList{"Two.png", "https://example.com/"}));
}

} // namespace
} // namespace vantle
