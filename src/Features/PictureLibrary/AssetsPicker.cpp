/*
 * Joins the library's model, its importer and the actions on a picture into one panel. An import
 * goes from importImages through the file chooser to the importer, whose finished signal leads to
 * showImportResult. The tile actions go by row: the row becomes an asset, AssetPickerActions does
 * the reading and the project change, and a signal tells when it reports back. Which page shows
 * depends on the model's row count alone, looked at again on each model reset.
 */
#include "Features/PictureLibrary/AssetsPicker.h"

#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/RoundedShape.h"
#include "Features/PictureLibrary/AssetGrid.h"
#include "Features/PictureLibrary/AssetImporter.h"
#include "Features/PictureLibrary/AssetListModel.h"
#include "Features/PictureLibrary/AssetPickerActions.h"
#include "Features/PictureLibrary/AssetTileDelegate.h"
#include "Features/PictureLibrary/PictureFileDialog.h"
#include "Persistence/AssetLibrary.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kSpacing = 8;

} // namespace

QStringList AssetsPicker::chooseImages(QWidget* parent) {
    return PictureFileDialog::several(parent, platform::UserDefaults::standard(), localized("Import Images"));
}

AssetsPicker::AssetsPicker(ProjectEditor& editor, WorkspaceState& workspace, AssetLibrary& library,
                           QThreadPool& workers, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_workspace(workspace), m_library(library), m_workers(workers),
      m_model(new AssetListModel(library, workers, this)),
      m_importer(new AssetImporter(library, workers, this)), m_pages(new QStackedWidget(this)),
      m_grid(new AssetGrid(new AssetTileDelegate, AssetTileDelegate::kMinimumWidth, kSpacing, this)),
      m_message(new DSLabel(QString(), DS::FontToken::caption, DS::ColorToken::warning, this)),
      m_chooseFiles(chooseImages) {
    auto* empty = new QWidget(m_pages);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(kSpacing, 24, kSpacing, kSpacing);
    emptyLayout->setSpacing(kSpacing);
    auto* note = new DSLabel(localized("No images in your library."), DS::FontToken::callout,
                             DS::ColorToken::secondaryText, empty);
    note->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(note);
    auto* emptyImport = secondaryButton(localized("Import Images…"), empty);
    emptyLayout->addWidget(emptyImport, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);

    auto* full = new QWidget(m_pages);
    auto* fullLayout = new QVBoxLayout(full);
    fullLayout->setContentsMargins(0, 0, 0, 12);
    fullLayout->setSpacing(kSpacing);
    m_grid->setModel(m_model);
    m_grid->setAccessibleName(localized("Assets"));
    fullLayout->addWidget(m_grid, 1);
    auto* import = secondaryButton(localized("Import Images…"), full);
    fullLayout->addWidget(import, 0, Qt::AlignHCenter);

    // The order fixes the indexes: 0 is the empty page, 1 the grid. updatePage and showsEmptyState
    // rely on these numbers.
    m_pages->addWidget(empty);
    m_pages->addWidget(full);
    m_message->setWordWrap(true);
    m_message->setContentsMargins(kSpacing, 0, kSpacing, kSpacing);
    m_message->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages, 1);
    // Outside the stack, so the message shows under either page: when every file of a first import
    // fails, the empty page's note and the message stand together.
    layout->addWidget(m_message);

    m_importButtons = {emptyImport, import};
    connect(emptyImport, &QPushButton::clicked, this, &AssetsPicker::importImages);
    connect(import, &QPushButton::clicked, this, &AssetsPicker::importImages);
    connect(m_importer, &AssetImporter::finished, this, &AssetsPicker::showImportResult);
    connect(m_grid, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { addAsImageLayer(index.row()); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, &AssetsPicker::showTileMenu);
    connect(m_model, &QAbstractItemModel::modelReset, this, &AssetsPicker::updatePage);
    // The connection above covers later resets only; this picks the page for the rows the model
    // already has.
    updatePage();
}

bool AssetsPicker::showsEmptyState() const {
    return m_pages->currentIndex() == 0;
}

// isHidden asks about the label itself. isVisible would also be false while the picker or a parent
// is not shown, and a message would seem missing.
QString AssetsPicker::importMessage() const {
    return m_message->isHidden() ? QString() : m_message->fullText();
}

void AssetsPicker::updatePage() {
    m_pages->setCurrentIndex(m_model->rowCount() == 0 ? 0 : 1);
}

bool AssetsPicker::isImporting() const {
    return m_importer->isRunning();
}

void AssetsPicker::importImages() {
    // Checked before the chooser opens, so nobody picks files for an import that would be refused.
    if (m_importer->isRunning())
        return;
    const QStringList paths = m_chooseFiles(this);
    // The buttons go off only once an import has started, because showImportResult, which turns
    // them on again, waits for the importer to finish.
    if (!m_importer->start(paths))
        return;
    for (QWidget* button : m_importButtons)
        button->setEnabled(false);
}

// An empty message hides the label, so an import without failures also clears what the one before
// left. The signal comes last, when buttons and message are already up to date for a listener.
void AssetsPicker::showImportResult(const QString& message) {
    for (QWidget* button : m_importButtons)
        button->setEnabled(true);
    m_message->setFullText(message);
    m_message->setVisible(!message.isEmpty());
    Q_EMIT importFinished();
}

void AssetsPicker::addAsImageLayer(int row) {
    // Rows from 0 to rowCount - 1 count; others, such as the -1 of an invalid index, are ignored.
    // The picker passes itself as requester because the callback captures it and must not run once
    // it is gone.
    if (row >= 0 && row < m_model->rowCount())
        AssetPickerActions::addAsImageLayer(
            m_model->assetAt(row), m_library, m_editor, m_workspace, *this,
            [this](ImageLayerImport::Outcome) { Q_EMIT imageLayerFinished(); }, m_workers);
}

void AssetsPicker::useAsBackground(int row) {
    if (row >= 0 && row < m_model->rowCount())
        AssetPickerActions::useAsBackground(
            m_model->assetAt(row), m_library, m_editor, m_workspace, *this,
            [this](bool) { Q_EMIT backgroundFinished(); }, m_workers);
}

void AssetsPicker::showTileMenu(const QPoint& position) {
    const QModelIndex index = m_grid->indexAt(position);
    // A click beside the tiles or below the last one hits no item and opens no menu.
    if (!index.isValid())
        return;
    const int row = index.row();
    QMenu menu(this);
    menu.addAction(localized("Add as Image Layer"), this, [this, row] { addAsImageLayer(row); });
    menu.addAction(localized("Use as Background"), this, [this, row] { useAsBackground(row); });
    menu.exec(m_grid->viewport()->mapToGlobal(position));
}

} // namespace vantle
