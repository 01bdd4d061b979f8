#include "Features/Library/AssetsView.h"

#include "Components/ContentUnavailableView.h"
#include "Components/PageHeader.h"
#include "Components/RenameQuestion.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/PageSurface.h"
#include "DesignSystem/PlainText.h"
#include "Features/Library/AssetActions.h"
#include "Features/Library/AssetMenu.h"
#include "Features/Library/AssetPageTileDelegate.h"
#include "Features/Library/DropHighlight.h"
#include "Features/Library/LibraryImport.h"
#include "Features/Library/LibraryImportQueue.h"
#include "Features/Library/LibraryWarningLine.h"
#include "Features/PictureLibrary/AssetGrid.h"
#include "Features/PictureLibrary/AssetListModel.h"
#include "Persistence/AssetLibrary.h"
#include "Platform/Localization.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kGridSpacing = 16;

} // namespace

std::optional<QString> AssetsView::askNewName(QWidget* parent, const QString& name) {
    return vantle::askNewName(parent, localized("Rename Asset"), name);
}

AssetsView::AssetsView(ProjectEditor* editor, WorkspaceState& workspace, AssetLibrary& library,
                       std::function<void(const QString& path)> revealFile, QThreadPool& workers,
                       QWidget* parent)
    : QWidget(parent), m_editor(editor), m_workspace(workspace), m_library(library),
      m_revealFile(std::move(revealFile)), m_workers(workers),
      m_model(new AssetListModel(library, workers, this)),
      m_imports(new LibraryImportQueue(library, workers, this)),
      m_import(secondaryButton(localized("Import…"))), m_warning(new LibraryWarningLine),
      m_content(new QStackedWidget),
      m_grid(new AssetGrid(new AssetPageTileDelegate, AssetPageTileDelegate::kMinimumWidth, kGridSpacing)),
      m_chooseFiles(&AssetsPicker::chooseImages), m_askNewName(&AssetsView::askNewName) {
    auto* surface = new PageSurface;
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(surface);
    auto* rows = new QVBoxLayout(surface);
    rows->setContentsMargins(24, 24, 24, 24);
    rows->setSpacing(24);
    rows->addWidget(new PageHeader(localized("Assets"),
                                   localized("Logos, pictures and backgrounds you reuse across installers."),
                                   m_import));
    rows->addWidget(m_warning);

    auto* empty = new ContentUnavailableView(QStringLiteral("photo.stack"), localized("No Assets"),
                                             localized("Drop PNG or JPEG files here, or click Import."));
    empty->setMinimumHeight(300);
    m_content->addWidget(empty);
    m_grid->setModel(m_model);
    m_grid->setAccessibleName(localized("Assets"));
    m_grid->setLeadingMargin(0);
    m_content->addWidget(m_grid);
    rows->addWidget(m_content, 1);

    m_highlight = new DropHighlight(this);
    setAcceptDrops(true);

    connect(m_import, &QPushButton::clicked, this, &AssetsView::importPictures);
    connect(m_imports, &LibraryImportQueue::batchFinished, this, [this](const QString& failureLine) {
        m_warning->setText(failureLine);
        Q_EMIT importFinished();
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, &AssetsView::showTileMenu);
    m_grid->installEventFilter(this);
    connect(m_model, &QAbstractItemModel::modelReset, this, &AssetsView::updatePage);
    updatePage();
}

bool AssetsView::showsEmptyState() const {
    return m_content->currentIndex() == 0;
}

void AssetsView::updatePage() {
    m_content->setCurrentIndex(m_model->rowCount() == 0 ? 0 : 1);
}

std::optional<LibraryAsset> AssetsView::assetAt(int row) const {
    if (row < 0 || row >= m_model->rowCount())
        return std::nullopt;
    return m_model->assetAt(row);
}

void AssetsView::importPictures() {
    // A cancelled chooser changes nothing, not even the failure line.
    m_imports->add(m_chooseFiles(this));
}

bool AssetsView::dropURLs(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return false;
    const LibraryImport::DroppedFiles dropped = LibraryImport::droppedFiles(urls);
    m_imports->add(dropped.paths, dropped.refused);
    return true;
}

void AssetsView::dragEnterEvent(QDragEnterEvent* event) {
    // A tile dragged from this very grid is the library's own file: dropping it back would copy it.
    const bool ownTile = event->source() && (event->source() == m_grid ||
                                             m_grid->isAncestorOf(qobject_cast<QWidget*>(event->source())));
    if (ownTile || !event->mimeData() || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setTargeted(true);
}

void AssetsView::dragLeaveEvent(QDragLeaveEvent* event) {
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void AssetsView::dropEvent(QDropEvent* event) {
    setTargeted(false);
    if (!event->mimeData())
        return;
    dropURLs(event->mimeData()->urls());
    // Taken even when nothing could be imported: the line says why, and the drag does not bounce.
    event->acceptProposedAction();
}

void AssetsView::setTargeted(bool targeted) {
    m_targeted = targeted;
    m_highlight->setTargeted(targeted);
}

QMenu* AssetsView::contextMenu(const LibraryAsset& asset, QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (const AssetMenu::Item item : AssetMenu::items(m_editor != nullptr)) {
        if (item == AssetMenu::Item::divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(mnemonicFree(AssetMenu::title(item)));
        // The menu may outlive this page (a choice can change the page): it acts through the page.
        connect(action, &QAction::triggered, this, [this, item, asset] {
            switch (item) {
            case AssetMenu::Item::addToCanvas:
                addToCanvas(asset);
                break;
            case AssetMenu::Item::showInFinder:
                showInFinder(asset);
                break;
            case AssetMenu::Item::rename:
                rename(asset);
                break;
            case AssetMenu::Item::moveToTrash:
                moveToTrash(asset);
                break;
            case AssetMenu::Item::divider:
                break;
            }
        });
    }
    return menu;
}

bool AssetsView::eventFilter(QObject* watched, QEvent* event) {
    // The menu key asks for the menu at a point of no meaning: it belongs to the current tile,
    // the one the arrow keys reached.
    if (watched == m_grid && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid())
            showTileMenu(m_grid->visualRect(current).center());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AssetsView::showTileMenu(const QPoint& position) {
    const QModelIndex index = m_grid->indexAt(position);
    if (!index.isValid())
        return;
    const std::optional<LibraryAsset> asset = assetAt(index.row());
    if (!asset)
        return;
    QMenu* menu = contextMenu(*asset, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_grid->viewport()->mapToGlobal(position));
}

void AssetsView::addToCanvas(const LibraryAsset& asset) {
    if (!m_editor)
        return;
    AssetActions::addToCanvas(
        asset, m_library, *m_editor, m_workspace, *this,
        [this](ImageLayerImport::Outcome outcome) { Q_EMIT addToCanvasFinished(outcome); }, m_workers);
}

void AssetsView::showInFinder(const LibraryAsset& asset) {
    if (m_revealFile)
        m_revealFile(m_library.fileURL(asset));
}

void AssetsView::rename(const LibraryAsset& asset) {
    if (!m_askNewName)
        return;
    const std::optional<QString> name = m_askNewName(this, asset.name);
    if (!name)
        return;
    if (std::optional<FileSystemError> error = AssetActions::rename(m_library, asset.id, *name))
        m_warning->setText(AssetActions::renameFailure(asset, *error));
}

void AssetsView::moveToTrash(const LibraryAsset& asset) {
    if (std::optional<FileSystemError> error = m_library.remove(asset.id))
        m_warning->setText(AssetActions::trashFailure(asset, *error));
}

} // namespace vantle
