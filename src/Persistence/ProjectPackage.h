#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace vantle {

// The files of one project package as they are written: "project.json", the "Assets" folder
// (always present, maybe empty) and, when the preview could be made, "preview.png".
struct ProjectPackage {
    static inline const QString kProjectFileName = QStringLiteral("project.json");
    static inline const QString kAssetsFolderName = QStringLiteral("Assets");
    static inline const QString kPreviewFileName = QStringLiteral("preview.png");

    QByteArray projectJSON;
    QMap<QString, QByteArray> assetFiles; // file name inside "Assets" → bytes
    std::optional<QByteArray> previewPNG;

    // Writes the package to `path`, a folder that may exist. The new package is written whole
    // into a hidden sibling folder first and only then swapped in, so a failure or an
    // interruption at any point leaves the previous package as it was. A symbolic link at
    // `path` is followed: the package it names is replaced, the link stays.
    // Throws PackageFileError.
    // Before it writes, it removes what saves killed half-way left in the same folder (see
    // removeAbandonedSaves).
    void writeTo(const QString& path) const;

    // Removes the hidden folders that saves into `folder` were writing or throwing away when
    // they were stopped (a kill, a crash): those whose owner, named in the folder's name by its
    // process id, start time and boot, no longer runs on this machine. Those of saves still
    // running stay, and so do those of owners from another boot (maybe another machine sharing
    // the folder). An old package that a stopped save had moved aside and not yet replaced is put
    // back at its name instead; where its name was cut short and cannot be told, it stays with
    // what that save was writing.
    static void removeAbandonedSaves(const QString& folder);

    // When nothing is at `path` because a save stopped between moving the old package aside and
    // the new one in (on a file system without an exchange of two names), puts that old package
    // back at its name, by the rule removeAbandonedSaves follows. Opening and listing a package
    // ask this first, so the package is there before another save into its folder.
    static void putBackMovedAside(const QString& path);

    friend bool operator==(const ProjectPackage&, const ProjectPackage&) = default;
};

} // namespace vantle
