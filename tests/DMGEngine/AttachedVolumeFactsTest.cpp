#include "DMGEngine/AttachedVolumeFacts.h"

#include "Platform/HFSPlus/ExtractedVolume.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using platform::hfsplus::ExtractedVolume;

TEST(AttachedVolumeFacts, ReadsTheIDsAndDatesTheImageStoresNotTheLinuxOnes) {
    QTemporaryDir mountPoint;
    QDir().mkpath(mountPoint.filePath(QStringLiteral(".background")));
    QFile picture(mountPoint.filePath(QStringLiteral(".background/background.tiff")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();

    constexpr uint32_t kVolumeCreated = 3'900'000'000; // seconds since 1904, local time
    ExtractedVolume extraction;
    extraction.volume.name = QStringLiteral("Foo");
    extraction.volume.size = 64 * 1024 * 1024;
    extraction.volume.created = kVolumeCreated;
    extraction.items[QString()].id = 2;
    extraction.items[QStringLiteral(".background")].id = 20;
    extraction.items[QStringLiteral(".background")].created = 3'900'000'100;
    extraction.items[QStringLiteral(".background/background.tiff")].id = 21;
    extraction.items[QStringLiteral(".background/background.tiff")].created = 3'900'000'200;
    extraction.save(mountPoint.path());

    const finder::AliasRecord::FactsSource facts = DMGBuilder::attachedVolumeFacts();
    const struct {
        const char* item;
        std::optional<uint64_t> id;
        std::optional<double> created;
    } cases[] = {
        {".background/background.tiff", 21, 3'900'000'200.0 - 2'082'844'800.0},
        {".background", 20, 3'900'000'100.0 - 2'082'844'800.0},
        {"not-extracted", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const std::optional<finder::AliasRecord::ItemFacts> item =
            facts.item(mountPoint.filePath(QLatin1String(c.item)));
        EXPECT_EQ(item.has_value(), c.id.has_value());
        if (item) {
            EXPECT_EQ(item->number, *c.id);
            EXPECT_EQ(item->creationTime, c.created);
        }
    }
    EXPECT_EQ(facts.volumeCreationTime(mountPoint.path()),
              double(ExtractedVolume::fromLocal(kVolumeCreated).toSecsSinceEpoch()));

    QTemporaryDir plainFolder;
    EXPECT_EQ(facts.volumeCreationTime(plainFolder.path()), std::nullopt);
}

} // namespace
} // namespace vantle
