#include "Features/Library/BackgroundsView.h"

#include "Components/AdaptiveCardGrid.h"
#include "Components/PageHeader.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/PageScroller.h"
#include "DesignSystem/PageSurface.h"
#include "DesignSystem/Palette.h"
#include "Features/Editing/ChangeAfterClick.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Library/BackgroundChoice.h"
#include "Features/Library/BackgroundPresetTile.h"
#include "Features/Library/LibraryImportQueue.h"
#include "Features/Library/LibraryPictureTile.h"
#include "Features/Library/LibraryWarningLine.h"
#include "Features/PictureLibrary/AssetThumbnailCache.h"
#include "Persistence/AssetLibrary.h"
#include "Platform/Localization.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kColumnWidth = 200;
constexpr int kGridSpacing = 16;

QWidget* section(const QString& title, const QList<QWidget*>& content) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new DSLabel(title, DS::FontToken::headline, DS::ColorToken::primaryText));
    for (QWidget* widget : content)
        column->addWidget(widget);
    return box;
}

} // namespace

BackgroundsView::BackgroundsView(ProjectEditor* editor, WorkspaceState& workspace, AssetLibrary& library,
                                 QThreadPool& workers, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_workspace(workspace), m_library(library), m_workers(workers),
      m_imports(new LibraryImportQueue(library, workers, this)),
      // Twice the tile's picture height, for sharp pictures on high-density screens.
      m_thumbnails(new AssetThumbnailCache(workers, 2 * LibraryPictureTile::kPictureHeight, this)),
      m_chooseFiles(&AssetsPicker::chooseImages) {
    auto* surface = new PageSurface;
    QScrollArea* scroll = pageScroller(localized("Backgrounds"), surface);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QVBoxLayout(surface);
    rows->setContentsMargins(24, 24, 24, 24);
    rows->setSpacing(24);

    m_import = secondaryButton(localized("Import Picture…"));
    connect(m_import, &QPushButton::clicked, this, &BackgroundsView::importPictures);
    m_header = new PageHeader(localized("Backgrounds"),
                              m_editor ? localized("Click a background to use it in this project.")
                                       : localized("Open a project to apply a background."),
                              m_import);
    rows->addWidget(m_header);
    m_warning = new LibraryWarningLine;
    rows->addWidget(m_warning);

    m_presets = new AdaptiveCardGrid(kColumnWidth, kGridSpacing);
    QList<QWidget*> presetTiles;
    for (const BackgroundPreset& preset : BackgroundPreset::all()) {
        auto* tile = new BackgroundPresetTile(preset);
        tile->setEnabled(m_editor != nullptr);
        connect(tile, &QAbstractButton::clicked, this, [this, preset] { usePreset(preset); });
        presetTiles << tile;
    }
    m_presets->setCards(presetTiles);
    rows->addWidget(section(localized("Built-in"), {m_presets}));

    m_pictures = new AdaptiveCardGrid(kColumnWidth, kGridSpacing);
    m_emptyHint =
        new DSLabel(localized("Import a PNG or JPEG — for example a background designed in Figma at "
                              "the window size, exported at 2×."),
                    DS::FontToken::callout, DS::ColorToken::tertiaryText);
    static_cast<DSLabel*>(m_emptyHint)->setWordWrap(true);
    rows->addWidget(section(localized("Pictures"), {m_pictures, m_emptyHint}));
    rows->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    connect(m_imports, &LibraryImportQueue::batchFinished, this, [this](const QString& failureLine) {
        m_warning->setText(failureLine);
        Q_EMIT importFinished();
    });
    connect(m_thumbnails, &AssetThumbnailCache::thumbnailReady, this, &BackgroundsView::showThumbnail);
    connect(&m_library, &AssetLibrary::assetsChanged, this, &BackgroundsView::refreshPictures);
    refreshPictures();
}

QList<BackgroundPresetTile*> BackgroundsView::presetTiles() const {
    QList<BackgroundPresetTile*> tiles;
    for (QWidget* card : m_presets->cards())
        tiles << static_cast<BackgroundPresetTile*>(card);
    return tiles;
}

QList<LibraryPictureTile*> BackgroundsView::pictureTiles() const {
    QList<LibraryPictureTile*> tiles;
    for (QWidget* card : m_pictures->cards())
        tiles << static_cast<LibraryPictureTile*>(card);
    return tiles;
}

void BackgroundsView::refreshPictures() {
    QList<QWidget*> tiles;
    for (const LibraryAsset& asset : m_library.assets()) {
        auto* tile = new LibraryPictureTile(asset);
        tile->setEnabled(m_editor != nullptr);
        tile->setThumbnail(m_thumbnails->thumbnail(m_library.fileURL(asset)));
        connect(tile, &QAbstractButton::clicked, this, [this, asset] { usePicture(asset); });
        tiles << tile;
    }
    m_pictures->setCards(tiles);
    m_pictures->setVisible(!tiles.isEmpty());
    m_emptyHint->setVisible(tiles.isEmpty());
}

void BackgroundsView::showThumbnail(const QString& path) {
    for (LibraryPictureTile* tile : pictureTiles())
        if (m_library.fileURL(tile->asset()) == path)
            tile->setThumbnail(m_thumbnails->thumbnail(path));
}

void BackgroundsView::importPictures() {
    // A cancelled chooser changes nothing, not even the failure line.
    m_imports->add(m_chooseFiles(this));
}

void BackgroundsView::usePreset(const BackgroundPreset& preset) {
    if (!m_editor)
        return;
    changeAfterClick(m_workspace, m_editor, [preset](ProjectEditor& editor, WorkspaceState& workspace) {
        BackgroundChoice::usePreset(preset, editor, workspace);
    });
}

void BackgroundsView::usePicture(const LibraryAsset& asset) {
    if (!m_editor)
        return;
    BackgroundChoice::usePicture(
        asset, m_library, *m_editor, m_workspace, *this, [this](bool set) { Q_EMIT pictureFinished(set); },
        m_workers);
}

} // namespace vantle
