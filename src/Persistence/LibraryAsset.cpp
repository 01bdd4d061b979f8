#include "Persistence/LibraryAsset.h"

#include "Models/AssetID.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {
const QString kFileNameKey = QStringLiteral("fileName");
} // namespace

bool LibraryAsset::isStoredFileName(const QString& fileName) {
    return AssetID::isValid(fileName) && fileName != u"index.json";
}

LibraryAsset LibraryAsset::fromJson(const JSONReader& reader) {
    LibraryAsset asset;
    asset.id = reader.string(QStringLiteral("id"));
    asset.name = reader.string(QStringLiteral("name"));
    asset.fileName = reader.string(kFileNameKey);
    if (!isStoredFileName(asset.fileName)) {
        JSONReader::fail(
            JSONError::Kind::dataCorrupted, reader.pathTo(kFileNameKey),
            localized("\"%1\" is not the name of a file in the picture library.").arg(asset.fileName));
    }
    asset.addedAt = reader.date(QStringLiteral("addedAt"));
    asset.pixelWidth = reader.integer(QStringLiteral("pixelWidth"));
    asset.pixelHeight = reader.integer(QStringLiteral("pixelHeight"));
    return asset;
}

void LibraryAsset::toJson(JSONWriter& writer) const {
    writer.string(QStringLiteral("id"), id);
    writer.string(QStringLiteral("name"), name);
    writer.string(kFileNameKey, fileName);
    writer.date(QStringLiteral("addedAt"), addedAt);
    writer.integer(QStringLiteral("pixelWidth"), pixelWidth);
    writer.integer(QStringLiteral("pixelHeight"), pixelHeight);
}

size_t qHash(const LibraryAsset& asset, size_t seed) {
    return ValueHasher(seed)
        .add(asset.id)
        .add(asset.name)
        .add(asset.fileName)
        .add(asset.addedAt)
        .add(asset.pixelWidth)
        .add(asset.pixelHeight)
        .result();
}

} // namespace vantle
