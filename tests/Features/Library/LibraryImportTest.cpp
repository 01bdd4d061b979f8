#include "Features/Library/LibraryImport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(LibraryImport, TheFailureLineNamesTheFilesOrIsEmpty) {
    EXPECT_EQ(LibraryImport::failureLine({}), QString());
    EXPECT_EQ(LibraryImport::failureLine({"a.txt", "b c.png"}), "Could not import: a.txt, b c.png");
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
