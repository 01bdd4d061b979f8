#pragma once

#include "Features/PictureLibrary/AssetsPicker.h"
#include "Models/BackgroundPreset.h"
#include "Persistence/LibraryAsset.h"

#include <QList>
#include <QThreadPool>
#include <QWidget>

namespace vantle {

class AdaptiveCardGrid;
class AssetLibrary;
class AssetThumbnailCache;
class BackgroundPresetTile;
class DSButton;
class LibraryImportQueue;
class LibraryWarningLine;
class LibraryPictureTile;
class PageHeader;
class ProjectEditor;
class WorkspaceState;

// The Backgrounds page: the six built-in backgrounds and the pictures of the picture library as
// tiles. With a project open a click makes one its background (one undo step) and shows the
// design page with the background selected; without one the tiles are disabled. "Import
// Picture…" adds pictures to the library with or without a project: they are read and copied on a
// worker, a choice made while an import runs is imported after it, and the files that could not
// be added are named in a line under the header. Picture tiles
// show thumbnails decoded off the GUI thread; the page never reads a picture file itself.
class BackgroundsView : public QWidget {
    Q_OBJECT

public:
    using FileChooser = AssetsPicker::FileChooser;

    // `editor` is none in a window without a document; pictures are read on `workers`.
    BackgroundsView(ProjectEditor* editor, WorkspaceState& workspace, AssetLibrary& library,
                    QThreadPool& workers = *QThreadPool::globalInstance(), QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }
    // "Import Picture…": the chooser, then the import, after any that runs.
    void importPictures();
    LibraryImportQueue& imports() const { return *m_imports; }

    PageHeader* header() const { return m_header; }
    DSButton* importButton() const { return m_import; }
    // What the last import could not add.
    LibraryWarningLine* warningLine() const { return m_warning; }
    QList<BackgroundPresetTile*> presetTiles() const;
    QList<LibraryPictureTile*> pictureTiles() const;
    // Shown in place of the pictures while the library is empty.
    QWidget* emptyHint() const { return m_emptyHint; }

    // A tile's click.
    void usePreset(const BackgroundPreset& preset);
    void usePicture(const LibraryAsset& asset);

Q_SIGNALS:
    // An import (one choice of files) ended and its failures, if any, are shown.
    void importFinished();
    // A picture's click has landed: it became the background, or it could not be read.
    void pictureFinished(bool set);

private:
    void refreshPictures();
    void showThumbnail(const QString& path);

    ProjectEditor* m_editor;
    WorkspaceState& m_workspace;
    AssetLibrary& m_library;
    QThreadPool& m_workers;
    LibraryImportQueue* m_imports;
    AssetThumbnailCache* m_thumbnails;
    PageHeader* m_header = nullptr;
    DSButton* m_import = nullptr;
    LibraryWarningLine* m_warning = nullptr;
    AdaptiveCardGrid* m_presets = nullptr;
    AdaptiveCardGrid* m_pictures = nullptr;
    QWidget* m_emptyHint = nullptr;
    FileChooser m_chooseFiles;
};

} // namespace vantle
