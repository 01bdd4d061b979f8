#pragma once

#include "Features/PictureLibrary/AssetsPicker.h"
#include "Features/PictureLibrary/ImageLayerImport.h"
#include "Persistence/LibraryAsset.h"

#include <QList>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;
class QStackedWidget;

namespace vantle {

class AssetGrid;
class AssetLibrary;
class AssetListModel;
class DSButton;
class DropHighlight;
class LibraryImportQueue;
class LibraryWarningLine;
class ProjectEditor;
class WorkspaceState;

// The Assets page: the picture library as a grid of tiles (the picture, its name and pixel size),
// each dragging out as its file's URL and offering in its menu to place it on the canvas of the
// open project, show its file, rename it and move it to the Trash. Pictures come in through
// "Import…" or by dropping files anywhere on the page; they are read and copied on a worker, one
// import at a time (a choice or a drop made while one runs is imported after it), and the files
// that could not be added are named in a line under the header. Only files on this computer are
// taken from a drop.
class AssetsView : public QWidget {
    Q_OBJECT

public:
    using FileChooser = AssetsPicker::FileChooser;
    // The rename alert, injected so that tests never open one: the name as typed, none on Cancel.
    using AskNewName = std::function<std::optional<QString>(QWidget* parent, const QString& name)>;
    static std::optional<QString> askNewName(QWidget* parent, const QString& name);

    // `editor` is none in a window without a document; `revealFile` shows a file in the file
    // manager; pictures are read on `workers`.
    AssetsView(ProjectEditor* editor, WorkspaceState& workspace, AssetLibrary& library,
               std::function<void(const QString& path)> revealFile,
               QThreadPool& workers = *QThreadPool::globalInstance(), QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }
    void setAskNewName(AskNewName ask) { m_askNewName = std::move(ask); }

    // "Import…": the chooser, then the import, after any that runs.
    void importPictures();
    // What a drop hands over, imported after any import that runs; false without URLs.
    bool dropURLs(const QList<QUrl>& urls);
    LibraryImportQueue& imports() const { return *m_imports; }

    DSButton* importButton() const { return m_import; }
    // What the last import could not add, or the last name or removal the library could not save.
    LibraryWarningLine* warningLine() const { return m_warning; }
    AssetGrid* grid() const { return m_grid; }
    bool showsEmptyState() const;
    bool isTargeted() const { return m_targeted; }

    // The picture of a row of the grid; none past its end.
    std::optional<LibraryAsset> assetAt(int row) const;
    // The tile menu of a picture as it would pop up; the caller owns it. Its choices act on that
    // picture even if the grid changed meanwhile.
    QMenu* contextMenu(const LibraryAsset& asset, QWidget* parent);
    // Its actions.
    void addToCanvas(const LibraryAsset& asset);
    void showInFinder(const LibraryAsset& asset);
    void rename(const LibraryAsset& asset);
    void moveToTrash(const LibraryAsset& asset);

Q_SIGNALS:
    // An import (one choice or drop) ended and its failures, if any, are shown.
    void importFinished();
    // "Add to Canvas" has landed: a layer was added, or not.
    void addToCanvasFinished(ImageLayerImport::Outcome outcome);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The menu of the tile at a point of the grid's viewport, shown there.
    void showTileMenu(const QPoint& position);
    void setTargeted(bool targeted);
    void updatePage();

    ProjectEditor* m_editor;
    WorkspaceState& m_workspace;
    AssetLibrary& m_library;
    std::function<void(const QString&)> m_revealFile;
    QThreadPool& m_workers;
    AssetListModel* m_model;
    LibraryImportQueue* m_imports;
    DSButton* m_import;
    LibraryWarningLine* m_warning;
    QStackedWidget* m_content;
    AssetGrid* m_grid;
    DropHighlight* m_highlight;
    FileChooser m_chooseFiles;
    AskNewName m_askNewName;
    bool m_targeted = false;
};

} // namespace vantle
