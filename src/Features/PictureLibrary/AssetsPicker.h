#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

namespace vantle {
class DSLabel;
}
class QListView;
class QThreadPool;
class QStackedWidget;

namespace vantle {

class AssetImporter;
class AssetLibrary;
class AssetListModel;
class ProjectEditor;
class WorkspaceState;

// The Assets tab of the layers panel: the picture library as a grid of tiles, each adding its
// picture as an image layer (double click or menu) or making it the background, and dragging its
// file's URL to the canvas; "Import Images…" below, or alone with a note when the library is
// empty. The chosen files are read off the main thread; while they are, both "Import Images…"
// buttons are disabled and a further request is refused. Files that could not be imported are
// named under the grid. Main thread only.
class AssetsPicker : public QWidget {
    Q_OBJECT

public:
    // Asks for the pictures to import; empty when cancelled. Replaced in tests.
    using FileChooser = std::function<QStringList(QWidget* parent)>;
    // The standard chooser: PNG, JPEG, TIFF, HEIC and GIF files, several at once, starting in the
    // folder pictures were last chosen from.
    static QStringList chooseImages(QWidget* parent);

    // Imports, thumbnails and pictures added as layers are read on `workers`.
    AssetsPicker(ProjectEditor& editor, WorkspaceState& workspace, AssetLibrary& library,
                 QThreadPool& workers, QWidget* parent = nullptr);

    void setFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }
    // Shows the chooser and starts importing what it returns; does nothing while an import runs.
    void importImages();
    bool isImporting() const;
    AssetImporter& importer() const { return *m_importer; }

    QListView* grid() const { return m_grid; }
    bool showsEmptyState() const;
    // The message about files that could not be imported; empty when the last import had none.
    QString importMessage() const;
    // The tile menu's actions for a row, in order. The picture is read on a worker
    // (ImageLayerImport) and becomes a layer back on the main thread.
    void addAsImageLayer(int row);
    void useAsBackground(int row);

Q_SIGNALS:
    // An import ended and its message, if any, is shown.
    void importFinished();
    // A picture "Add as Image Layer" asked for has been read: a layer was added, or not.
    void imageLayerFinished();
    // A "Use as Background" choice has landed (set or not).
    void backgroundFinished();

private:
    void showTileMenu(const QPoint& position);
    void updatePage();
    void showImportResult(const QString& message);

    ProjectEditor& m_editor;
    WorkspaceState& m_workspace;
    AssetLibrary& m_library;
    QThreadPool& m_workers;
    AssetListModel* m_model;
    AssetImporter* m_importer;
    QStackedWidget* m_pages;
    QListView* m_grid;
    DSLabel* m_message;
    QList<QWidget*> m_importButtons;
    FileChooser m_chooseFiles;
};

} // namespace vantle
