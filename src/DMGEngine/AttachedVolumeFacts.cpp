#include "DMGEngine/AttachedVolumeFacts.h"

#include "Platform/HFSPlus/ExtractedVolume.h"

namespace vantle::DMGBuilder {

namespace {

using platform::hfsplus::ExtractedVolume;

double unixSeconds(const QDateTime& instant) {
    return double(instant.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

finder::AliasRecord::FactsSource attachedVolumeFacts() {
    finder::AliasRecord::FactsSource source;
    source.item = [](const QString& path) -> std::optional<finder::AliasRecord::ItemFacts> {
        const std::optional<ExtractedVolume::ItemIdentity> identity = ExtractedVolume::identity(path);
        if (!identity)
            return std::nullopt;
        return finder::AliasRecord::ItemFacts{identity->catalogID, unixSeconds(identity->created)};
    };
    source.volumeCreationTime = [](const QString& volumePath) -> std::optional<double> {
        try {
            const std::shared_ptr<const ExtractedVolume> volume = ExtractedVolume::load(volumePath);
            if (!volume)
                return std::nullopt;
            return unixSeconds(ExtractedVolume::fromLocal(volume->volume.created));
        } catch (...) {
            return std::nullopt;
        }
    };
    return source;
}

} // namespace vantle::DMGBuilder
