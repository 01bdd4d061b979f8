/*
 * Serves a list of project summaries to a table view, one row per summary. setItems() replaces the
 * list and the reference time together inside a model reset. After that data() answers each role
 * from the row's summary, and text() supplies the words that are shown, read aloud and used in the
 * tooltip. Texts are made on request, so relative dates are measured against the time last passed
 * in, not the current time.
 */
#include "Features/Projects/RecentProjectsTableModel.h"

#include "Components/ExportStatusBadge.h"
#include "DesignSystem/Palette.h"
#include "Features/Projects/RecentProjectsSearch.h"
#include "Platform/Localization.h"
#include "Platform/RelativeDateText.h"

namespace vantle {

void RecentProjectsTableModel::setItems(QList<ProjectSummary> items, const QDateTime& now) {
    // The reset makes a view drop its selection and index widgets, so the caller has to put back
    // what it wants to keep.
    beginResetModel();
    m_items = std::move(items);
    m_now = now;
    endResetModel();
}

int RecentProjectsTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

int RecentProjectsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QString RecentProjectsTableModel::text(const ProjectSummary& summary, int column) const {
    switch (column) {
    case name:
        return summary.name;
    case app:
        return summary.appName.value_or(localized("—"));
    case edited:
        return summary.modified ? platform::relativeDateText(*summary.modified, m_now) : localized("—");
    case output:
        return ExportStatusBadge::look(summary.lastExport).text;
    case location:
        return RecentProjectsSearch::location(summary);
    default:
        return {};
    }
}

QVariant RecentProjectsTableModel::data(const QModelIndex& index, int role) const {
    // The row check catches an index kept from before the list became shorter.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ProjectSummary& summary = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(summary, index.column());
    case Qt::ToolTipRole:
        // The path can be cut off in its cell, so that column alone has a tooltip.
        return index.column() == location ? QVariant(text(summary, location)) : QVariant();
    case Qt::ForegroundRole:
        if (index.column() == app || index.column() == edited)
            return DS::Palette::color(DS::ColorToken::secondaryText);
        if (index.column() == location)
            return DS::Palette::color(DS::ColorToken::tertiaryText);
        return DS::Palette::color(DS::ColorToken::primaryText);
    case kPackagePathRole:
        // The same for every column of the row, so a caller can ask any cell which project it
        // belongs to.
        return summary.url.toLocalFile();
    case kThumbnailRole:
        return summary.thumbnail;
    default:
        return {};
    }
}

QVariant RecentProjectsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case name:
        return localized("Name");
    case app:
        return localized("App");
    case edited:
        return localized("Edited");
    case output:
        return localized("Output");
    case location:
        return localized("Location");
    default:
        return {};
    }
}

} // namespace vantle
