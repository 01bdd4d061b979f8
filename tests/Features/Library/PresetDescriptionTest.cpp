#include "Features/Library/PresetDescription.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

const QString kHome = QStringLiteral("/home/ana");

struct Case {
    ImageFormatOption format;
    CompressionFormat compression;
    std::optional<QString> destination;
    bool checksum;
    bool mountTest;
    const char* line;
};

ExportSettings settingsOf(const Case& row) {
    ExportSettings settings;
    settings.imageFormat = row.format;
    settings.compression = row.compression;
    settings.destinationPath = row.destination;
    settings.verifyChecksum = row.checksum;
    settings.mountTest = row.mountTest;
    return settings;
}

TEST(PresetDescription, NamesTheFormatTheDestinationAndTheChecksThatAreOn) {
    using F = ImageFormatOption;
    using Z = CompressionFormat;
    const Case cases[] = {
        {F::compressed, Z::zlib, QStringLiteral("/home/ana/Desktop"), true, true,
         "zlib (UDZO) · ~/Desktop · checksum · mount test"},
        {F::compressed, Z::lzfse, std::nullopt, true, false, "LZFSE (ULFO) · checksum"},
        {F::compressed, Z::lzma, std::nullopt, false, true, "LZMA (ULMO) · mount test"},
        {F::compressed, Z::bzip2, std::nullopt, false, false, "bzip2 (UDBZ)"},
        // The compression only counts for a compressed image.
        {F::readOnly, Z::lzma, QStringLiteral("/home/ana/Releases/1.0"), false, false,
         "Read-only, uncompressed · ~/Releases/1.0"},
        {F::readWrite, Z::zlib, std::nullopt, false, false, "Read/write"},
        // Only whole folders are the home folder; an empty path asks as none does.
        {F::readWrite, Z::zlib, QStringLiteral("/home/anabel/Out"), false, false,
         "Read/write · /home/anabel/Out"},
        {F::readWrite, Z::zlib, QString(), true, false, "Read/write · checksum"},
        {F::readWrite, Z::zlib, kHome, false, false, "Read/write · ~"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(PresetDescription::describe(settingsOf(row), kHome), QString::fromUtf8(row.line))
            << row.line;
}

TEST(PresetDescription, LeavesOutTheNamesAndTheVolumeIcon) {
    ExportSettings settings;
    settings.verifyChecksum = false;
    settings.mountTest = false;
    const QString plain = PresetDescription::describe(settings, kHome);
    settings.fileName = QStringLiteral("{appName} Installer");
    settings.volumeName = QStringLiteral("My Volume");
    settings.useAppIconForVolume = !settings.useAppIconForVolume;
    EXPECT_EQ(PresetDescription::describe(settings, kHome), plain);
    EXPECT_EQ(plain, QStringLiteral("zlib (UDZO)"));
}

} // namespace
} // namespace vantle
