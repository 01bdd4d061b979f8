#include "Persistence/ProjectSummary.h"

namespace vantle {

size_t qHash(const ProjectSummary& summary, size_t seed) {
    return ValueHasher(seed)
        .add(summary.url.toString())
        .add(summary.name)
        .add(summary.appName)
        .add(summary.modified)
        .add(summary.lastExport)
        .add(summary.preview)
        .add(summary.previewDigest)
        .result();
}

} // namespace vantle
