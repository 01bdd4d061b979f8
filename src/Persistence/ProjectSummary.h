#pragma once

#include "Models/ExportRecord.h"
#include "Models/ValueHasher.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

namespace vantle {

// What the recent-projects list shows of a package on disk without opening it. Identified by
// its `url`.
struct ProjectSummary {
    QUrl url; // the package
    QString name;
    std::optional<QString> appName;
    std::optional<QDateTime> modified;
    std::optional<ExportRecord> lastExport;
    // "preview.png" as stored, not decoded (at most ProjectDocument::kMaxPreviewBytes). The
    // recent list keeps only its digest once the thumbnail is made, not the bytes.
    std::optional<QByteArray> preview;
    QByteArray previewDigest; // SHA-256 of the preview; empty without one
    // The preview decoded once, within the picture caps, and scaled down to what a card shows;
    // null when there is no preview or it does not decode. Follows from the preview (its
    // digest), so equality leaves it out.
    QImage thumbnail;

    friend bool operator==(const ProjectSummary& a, const ProjectSummary& b) {
        return a.url == b.url && CanonicalString::equal(a.name, b.name) &&
               CanonicalString::equal(a.appName, b.appName) && a.modified == b.modified &&
               a.lastExport == b.lastExport && a.preview == b.preview && a.previewDigest == b.previewDigest;
    }
};

size_t qHash(const ProjectSummary& summary, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::ProjectSummary)
