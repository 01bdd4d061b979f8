#pragma once

#include "Components/TileButton.h"
#include "Persistence/ProjectSummary.h"

#include <QDateTime>

class QMenu;

namespace vantle {

class DSLabel;
class ExportStatusBadge;
class ProjectPreviewPicture;

// One recent project on the Home page: its preview, its name on one line, when it was edited and
// the state of its last export. A click opens it; its menu opens it, shows it in the file manager
// or removes it from the recent projects.
class RecentProjectCard : public TileButton {
    Q_OBJECT

public:
    // `now` is the moment the edit date is told against.
    RecentProjectCard(const ProjectSummary& summary, const QDateTime& now, QWidget* parent = nullptr);

    const ProjectSummary& summary() const { return m_summary; }
    ProjectPreviewPicture* picture() const { return m_picture; }
    DSLabel* nameLabel() const { return m_name; }
    // The edit date as shown; none without one.
    DSLabel* dateLabel() const { return m_date; }
    ExportStatusBadge* badge() const { return m_badge; }

    // "Open", "Show in Finder", a divider, "Remove from Recents"; the caller owns it.
    QMenu* makeContextMenu(QWidget* parent);

Q_SIGNALS:
    void openRequested(const QString& packagePath);
    void revealRequested(const QString& packagePath);
    void removeRequested(const QString& packagePath);

private:
    QString packagePath() const { return m_summary.url.toLocalFile(); }

    ProjectSummary m_summary;
    ProjectPreviewPicture* m_picture;
    DSLabel* m_name;
    DSLabel* m_date = nullptr;
    ExportStatusBadge* m_badge;
};

} // namespace vantle
