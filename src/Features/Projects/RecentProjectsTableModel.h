#pragma once

#include "Persistence/ProjectSummary.h"

#include <QAbstractTableModel>
#include <QDateTime>

namespace vantle {

// The rows of the Recent Projects table: one per summary, in the order given. The "Output" cell's
// text is the badge's words, for screen readers; the table shows the badge itself.
class RecentProjectsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { name, app, edited, output, location, columnCount_ };
    static constexpr int kPackagePathRole = Qt::UserRole;
    static constexpr int kThumbnailRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // `now` is the moment the edit dates are told against.
    void setItems(QList<ProjectSummary> items, const QDateTime& now);
    const QList<ProjectSummary>& items() const { return m_items; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString text(const ProjectSummary& summary, int column) const;

    QList<ProjectSummary> m_items;
    QDateTime m_now;
};

} // namespace vantle
