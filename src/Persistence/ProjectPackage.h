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

    // Clears what saves into `folder` left when they were stopped (a kill, a crash, a power cut).
    // Each hidden folder names its package (by a digest, whatever the name's length) and its
    // owner (process id, start time and boot). What a save whose owner no longer runs on this
    // machine was writing goes; that of saves still running, and of owners from another boot
    // (maybe another machine sharing the folder), stays. An old package that a stopped save had
    // moved aside and not yet replaced is a copy of the project: where nothing is at its package's
    // name the newest whole copy goes back there (see putBackMovedAside); a copy goes only once
    // the package at its name is whole and newer than it, so nothing newer than what is there is
    // ever lost. A copy whose package cannot be told (its name cut short by an earlier version)
    // stays, with what its save was writing.
    static void removeAbandonedSaves(const QString& folder);

    // When nothing is at `path` because a save stopped between moving the old package aside and
    // the new one in (on a file system without an exchange of two names), puts the newest copy
    // that reads as a project (a "project.json" holding a JSON object) back at its name, newest
    // by when its "project.json" was written. Nothing goes back while a save of that package
    // still runs on this machine: it may be between its two moves. Opening and listing a package
    // ask this first, so the package is there before another save into its folder.
    static void putBackMovedAside(const QString& path);

    friend bool operator==(const ProjectPackage&, const ProjectPackage&) = default;
};

} // namespace vantle
