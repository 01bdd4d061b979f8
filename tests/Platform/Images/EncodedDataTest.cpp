#include "Platform/Images/EncodedData.h"

#include "Platform/Images/ICNSWriter.h"
#include "Platform/Images/PNGWriter.h"
#include "Platform/Images/TIFFWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace vantle::platform::images {
namespace {

struct FailingWrite {
    const char* name;
    std::function<QString(const QString& path)> write;
};

void PrintTo(const FailingWrite& c, std::ostream* os) {
    *os << c.name;
}

class FailedWriteTest : public ::testing::TestWithParam<FailingWrite> {};

TEST_P(FailedWriteTest, LeavesTheExistingFileAsItWas) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture"));
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the good file");
    existing.close();

    EXPECT_FALSE(GetParam().write(path).isEmpty());

    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("the good file"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("picture")});
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FailedWriteTest,
    ::testing::Values(
        FailingWrite{"tiff", [](const QString& path) { return TIFFWriter::writeFile(path, {}); }},
        FailingWrite{"png", [](const QString& path) { return PNGWriter::writeFile(path, QImage(), 72); }},
        FailingWrite{"icns",
                     [](const QString& path) {
                         return ICNSWriter::writeFile(path, {{QImage(100, 100, QImage::Format_ARGB32), 72}});
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteFileAtomicallyTest, ReplacesAFileAndReportsAMissingFolder) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file"));
    ASSERT_EQ(writeFileAtomically(path, "first"), QString());
    ASSERT_EQ(writeFileAtomically(path, "second"), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));

    EXPECT_FALSE(writeFileAtomically(folder.filePath(QStringLiteral("missing/file")), "x").isEmpty());
}

} // namespace
} // namespace vantle::platform::images
