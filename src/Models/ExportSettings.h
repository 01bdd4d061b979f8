#pragma once

#include "Models/CompressionFormat.h"
#include "Models/ImageFormatOption.h"
#include "Models/ValueHasher.h"

#include <QString>
#include <optional>

namespace vantle {

class JSONReader;
class JSONWriter;

// How a project is exported. The defaults are those of a new project.
struct ExportSettings {
    // Pattern of the output file name; may hold the tokens of TokenText.
    QString fileName = QStringLiteral("{appName}-{version}");
    // Name of the volume; empty lets the build choose it.
    QString volumeName;
    // Folder exports are written into; absent (or missing on disk) asks for the output file.
    std::optional<QString> destinationPath;
    ImageFormatOption imageFormat = ImageFormatOption::compressed;
    CompressionFormat compression = CompressionFormat::zlib; // used when imageFormat is compressed
    bool useAppIconForVolume = true;
    bool verifyChecksum = true;
    bool mountTest = true;

    static ExportSettings fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const ExportSettings& a, const ExportSettings& b);
};

size_t qHash(const ExportSettings& settings, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::ExportSettings)
