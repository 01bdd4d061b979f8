/*
 * Shows the recent projects as a searchable table, or a notice when there are none. RecentProjects
 * holds the list; its change signal and each change of the search text lead to showItems(), which
 * filters the summaries, refills the model and then rebuilds what the model's reset took away: the
 * badges and the selected row. A row is recognised by its package path rather than its number,
 * since rows move when the list changes. Opening and revealing go out through the callbacks in
 * m_outside, while removal goes to RecentProjects.
 */
#include "Features/Projects/RecentProjectsView.h"

#include "Components/ContentUnavailableView.h"
#include "Components/ExportStatusBadge.h"
#include "Components/PageHeader.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Typo.h"
#include "Features/Projects/RecentProjectsSearch.h"
#include "Features/Projects/RecentProjectsTableDelegate.h"
#include "Features/Projects/RecentProjectsTableModel.h"
#include "Persistence/RecentProjects.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

namespace vantle {

namespace {

using Model = RecentProjectsTableModel;

// The badge of an "Output" cell, in the caption font it takes from here.
QWidget* outputCell(const ProjectSummary& summary) {
    auto* cell = new QWidget;
    cell->setFont(DS::Typo::caption());
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(new ExportStatusBadge(summary.lastExport), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // Clicks pass through the cell and its badge to the table below, so selecting, double-clicking
    // and the context menu work here as in the other columns.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    return cell;
}

} // namespace

RecentProjectsView::RecentProjectsView(RecentProjects& recents, Outside outside, QWidget* parent)
    : QWidget(parent), m_recents(recents), m_outside(std::move(outside)),
      m_openButton(secondaryButton(localized("Open Project…"))), m_search(new QLineEdit),
      m_table(new QTableView), m_model(new Model(this)),
      m_empty(new ContentUnavailableView(QStringLiteral("clock"), localized("No Recent Projects"),
                                         localized("Projects appear here after you open or save them."))) {
    // The search field, table and empty view are created without a parent; adding them to this
    // layout makes the page their owner.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(new PageHeader(localized("Recent Projects"),
                                     localized("Projects you opened or saved recently."), m_openButton));
    connect(m_openButton, &DSButton::clicked, this, [this] {
        if (m_outside.openProject)
            m_outside.openProject();
    });

    // Our windows have no toolbar for pages: the search field heads the table instead.
    m_search->setPlaceholderText(localized("Search projects"));
    m_search->setAccessibleName(localized("Search projects"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(320);
    connect(m_search, &QLineEdit::textChanged, this, &RecentProjectsView::showItems);
    column->addWidget(m_search);

    m_table->setModel(m_model);
    m_table->setAccessibleName(localized("Recent Projects"));
    // A view does not take ownership of its delegate, so the table is passed as the parent that
    // deletes it.
    m_table->setItemDelegate(new RecentProjectsTableDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSortingEnabled(false);
    m_table->setShowGrid(false);
    // Plain rows: on alternate rows the raised placeholder of a project without a preview vanishes.
    m_table->setAlternatingRowColors(false);
    m_table->setWordWrap(false);
    m_table->setIconSize(RecentProjectsTableDelegate::kThumbnailSize);
    m_table->verticalHeader()->hide();
    // Row heights follow the delegate's size hints instead of a fixed height.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView* header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    // Name and location share the width that is left once the three columns between them have
    // taken what their contents need.
    header->setSectionResizeMode(Model::name, QHeaderView::Stretch);
    header->setSectionResizeMode(Model::app, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Model::edited, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Model::output, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Model::location, QHeaderView::Stretch);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (QMenu* menu = contextMenuAt(position)) {
            // popup() returns at once, so the menu cannot be deleted here. Without this attribute
            // each closed menu would stay a child of the page until the page itself goes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // The position comes in viewport coordinates, the same ones indexAt() expects, while
            // popup() wants screen coordinates.
            menu->popup(m_table->viewport()->mapToGlobal(position));
        }
    });
    // A double-click and Return both activate a row.
    connect(m_table, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { open(index.data(Model::kPackagePathRole).toString()); });
    column->addWidget(m_table, 1);
    // Table and empty view have the same stretch, but showItems() shows one at a time, so the
    // visible one gets the free height.
    column->addWidget(m_empty, 1);

    // Connected before refresh(), so a change it brings reaches the table; showItems() first fills
    // the page with what is already known.
    connect(&m_recents, &RecentProjects::summariesChanged, this, &RecentProjectsView::showItems);
    showItems();
    m_recents.refresh(); // each time the page comes on screen
}

void RecentProjectsView::showItems() {
    const QList<ProjectSummary>& summaries = m_recents.summaries();
    // The empty view follows the whole list, never the search's findings.
    const bool empty = summaries.isEmpty();
    m_empty->setVisible(empty);
    m_search->setVisible(!empty);
    m_table->setVisible(!empty);

    // Read before setItems(), because the reset clears the current index. The path is kept, not
    // the row: a project selected in row 3 that a search moves to row 0 is selected again in row
    // 0. One that the search hides loses its selection, and widening the search does not bring it
    // back.
    const QString selected = m_table->currentIndex().isValid()
                                 ? m_table->currentIndex().data(Model::kPackagePathRole).toString()
                                 : QString();
    m_model->setItems(RecentProjectsSearch::items(summaries, m_search->text()), QDateTime::currentDateTime());
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, Model::output);
        // The view owns the widget it is given and deletes the earlier ones on reset, so a fresh
        // badge is needed after each setItems().
        m_table->setIndexWidget(index, outputCell(m_model->items()[row]));
        if (!selected.isEmpty() &&
            m_model->index(row, 0).data(Model::kPackagePathRole).toString() == selected)
            m_table->selectRow(row);
    }
}

QMenu* RecentProjectsView::contextMenuAt(const QPoint& position) {
    const QModelIndex index = m_table->indexAt(position);
    if (!index.isValid())
        return nullptr;
    // The actions capture the path and not the index, as the list may change while the menu is
    // open and the index would then be stale.
    const QString path = index.data(Model::kPackagePathRole).toString();
    auto* menu = new QMenu(this);
    menu->addAction(localized("Open"), this, [this, path] { open(path); });
    menu->addAction(localized("Show in Finder"), this, [this, path] {
        if (m_outside.revealFile)
            m_outside.revealFile(path);
    });
    menu->addSeparator();
    // The model is not touched here; the table changes when summariesChanged arrives.
    menu->addAction(localized("Remove from Recents"), this, [this, path] { m_recents.remove(path); });
    return menu;
}

// Shared by row activation and the menu's "Open". A summary whose URL is not a local file has an
// empty path and is ignored.
void RecentProjectsView::open(const QString& packagePath) {
    // A package that cannot be opened is dropped by the application without a word.
    if (m_outside.openPackage && !packagePath.isEmpty())
        m_outside.openPackage(packagePath);
}

void RecentProjectsView::paintEvent(QPaintEvent*) {
    // The colour is asked for at each paint, so a repaint is enough to show a changed palette.
    QPainter(this).fillRect(rect(), DS::Palette::surface());
}

} // namespace vantle
