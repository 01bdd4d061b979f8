#pragma once

#include "Services/CheckItem.h"

#include <QList>
#include <QWidget>

namespace vantle {

class ChecklistView;
class ProjectEditor;
class SignatureInspection;

// The Export page's "Pre-flight" group: a heading over the rows of ExportPreflight for the
// editor's project. The app's signature is inspected on a worker, again whenever the app's file
// changes. The rows are computed again when the project changes, a signature report lands, and
// when the page is shown or its window becomes active, since files may have come and gone
// meanwhile; they are rebuilt only when what they say changed.
class ExportPreflightView : public QWidget {
    Q_OBJECT

public:
    // Takes `inspection` over (it becomes a child of the view, so an inspection under way ends
    // with the page).
    ExportPreflightView(ProjectEditor& editor, SignatureInspection* inspection, QWidget* parent = nullptr);

    // Computes the rows now.
    void refresh();
    const QList<CheckItem>& rows() const;
    ChecklistView* list() const { return m_list; }

protected:
    bool event(QEvent* event) override;

private:
    // Asks for the signature of the app's file as the planner finds it (none without one).
    void inspectApp();

    ProjectEditor& m_editor;
    SignatureInspection* m_inspection;
    ChecklistView* m_list;
};

} // namespace vantle
