#pragma once

#include "Models/DMGProject.h"
#include "Persistence/ProjectPackage.h"
#include "Persistence/ProjectSummary.h"
#include "Platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace vantle {

// The project document: one project, stored as a ".vantle" package folder holding
// "project.json", the pictures the design uses in "Assets" and a "preview.png" of the window.
// Reading and writing touch no shared state and may run on any thread.
struct ProjectDocument {
    static inline const QString kTypeIdentifier = QStringLiteral("tolvane.vantle.project");
    static inline const QString kFileExtension = QStringLiteral("vantle");

    // Why a package cannot be opened, with the message the user sees.
    class FormatError : public Error {
    public:
        enum class Kind { newerVersion, missingProject };

        static FormatError newerVersion(qint64 version);
        static FormatError missingProject();

        Kind kind() const { return m_kind; }
        qint64 version() const { return m_version; } // the version found, for newerVersion

    private:
        FormatError(Kind kind, qint64 version);
        static QString messageFor(Kind kind, qint64 version);

        Kind m_kind;
        qint64 m_version;
    };

    // The picture of the installer window stored as "preview.png"; a null image leaves the
    // preview out. The standard one is the Finder-window preview at one pixel per point in the
    // light appearance.
    using PreviewPicture = std::function<QImage(const DMGProject&)>;
    static QImage standardPreview(const DMGProject& project);

    DMGProject project;

    // The project of the package folder at `path`. Throws FormatError when "project.json" is
    // missing or the format is newer than this version reads, JSONError when the JSON is
    // invalid, PackageFileError when a file of the package exists but cannot be read.
    static DMGProject read(const QString& path);

    // The files of a package of the project: only the pictures the design references are
    // written, named by their id and the extension their bytes suggest. A preview that cannot
    // be made is left out; the write still succeeds. Throws JSONError.
    static ProjectPackage write(const DMGProject& project, const PreviewPicture& preview = standardPreview);

    // write() and then ProjectPackage::writeTo(): the previous package at `path` stays whole
    // until the new one is complete. Throws JSONError or PackageFileError.
    static void save(const DMGProject& project, const QString& path,
                     const PreviewPicture& preview = standardPreview);

    // The largest "preview.png" a summary reads: ours are small pictures of one window, and a
    // list of thirty packages must not hold hundreds of megabytes. A larger one counts as none.
    static constexpr qint64 kMaxPreviewBytes = 16ll * 1024 * 1024;

    // What the recent-projects list shows of the package, or none when its "project.json"
    // cannot be read. The format version is not judged. Never throws.
    static std::optional<ProjectSummary> summary(const QString& path);
};

} // namespace vantle
