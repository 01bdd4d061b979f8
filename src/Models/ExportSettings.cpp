#include "Models/ExportSettings.h"

#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"

namespace vantle {

ExportSettings ExportSettings::fromJson(const JSONReader& reader) {
    return {
        reader.string(QStringLiteral("fileName")),
        reader.string(QStringLiteral("volumeName")),
        reader.optionalString(QStringLiteral("destinationPath")),
        reader.enumeration<ImageFormatOption>(QStringLiteral("imageFormat")),
        reader.enumeration<CompressionFormat>(QStringLiteral("compression")),
        reader.boolean(QStringLiteral("useAppIconForVolume")),
        reader.boolean(QStringLiteral("verifyChecksum")),
        reader.boolean(QStringLiteral("mountTest")),
    };
}

void ExportSettings::toJson(JSONWriter& writer) const {
    writer.string(QStringLiteral("fileName"), fileName);
    writer.string(QStringLiteral("volumeName"), volumeName);
    writer.optionalString(QStringLiteral("destinationPath"), destinationPath);
    writer.enumeration(QStringLiteral("imageFormat"), imageFormat);
    writer.enumeration(QStringLiteral("compression"), compression);
    writer.boolean(QStringLiteral("useAppIconForVolume"), useAppIconForVolume);
    writer.boolean(QStringLiteral("verifyChecksum"), verifyChecksum);
    writer.boolean(QStringLiteral("mountTest"), mountTest);
}

bool operator==(const ExportSettings& a, const ExportSettings& b) {
    return CanonicalString::equal(a.fileName, b.fileName) &&
           CanonicalString::equal(a.volumeName, b.volumeName) &&
           CanonicalString::equal(a.destinationPath, b.destinationPath) && a.imageFormat == b.imageFormat &&
           a.compression == b.compression && a.useAppIconForVolume == b.useAppIconForVolume &&
           a.verifyChecksum == b.verifyChecksum && a.mountTest == b.mountTest;
}

size_t qHash(const ExportSettings& settings, size_t seed) {
    return ValueHasher(seed)
        .add(settings.fileName)
        .add(settings.volumeName)
        .add(settings.destinationPath)
        .add(settings.imageFormat)
        .add(settings.compression)
        .add(settings.useAppIconForVolume)
        .add(settings.verifyChecksum)
        .add(settings.mountTest)
        .result();
}

} // namespace vantle
