#include "Features/Export/ExportPreflightView.h"

#include "Components/ChecklistView.h"
#include "DesignSystem/DSContainer.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Export/ExportPreflight.h"
#include "Features/Exporting/ExportPlanner.h"
#include "Platform/Localization.h"
#include "Services/SignatureInspection.h"

#include <QEvent>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kPadding = 12;
constexpr int kSpacing = 8;

// Whether two lists say the same: rows are new at every computation, so their ids never match.
bool sayTheSame(const QList<CheckItem>& a, const QList<CheckItem>& b) {
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const CheckItem& x, const CheckItem& y) {
        return x.title == y.title && x.status == y.status && x.detail == y.detail && x.advice == y.advice;
    });
}

} // namespace

ExportPreflightView::ExportPreflightView(ProjectEditor& editor, SignatureInspection* inspection,
                                         QWidget* parent)
    : QWidget(parent), m_editor(editor), m_inspection(inspection), m_list(new ChecklistView) {
    m_inspection->setParent(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    DSContainer* group = dsGroup(nullptr, kPadding);
    group->contentLayout()->setSpacing(kSpacing);
    auto* heading =
        new DSLabel(localized("Pre-flight"), DS::FontToken::headline, DS::ColorToken::primaryText);
    group->contentLayout()->addWidget(heading);
    group->contentLayout()->addWidget(m_list);
    outer->addWidget(group);

    connect(&m_editor, &ProjectEditor::projectChanged, this, [this] {
        inspectApp();
        refresh();
    });
    connect(m_inspection, &SignatureInspection::reportChanged, this, &ExportPreflightView::refresh);
    inspectApp();
    refresh();
}

const QList<CheckItem>& ExportPreflightView::rows() const {
    return m_list->items();
}

void ExportPreflightView::refresh() {
    const QList<CheckItem> rows = ExportPreflight::rows(m_editor.project(), m_inspection->report());
    if (!sayTheSame(rows, m_list->items()))
        m_list->setItems(rows);
}

void ExportPreflightView::inspectApp() {
    QString file;
    try {
        file = ExportPlanner::appURL(m_editor.project());
    } catch (const ExportPlanner::Problem&) {
        // No app, or not found: no signature to show (the app row says why).
    }
    m_inspection->request(file, SignatureReport::Target::app);
}

bool ExportPreflightView::event(QEvent* event) {
    // A window that becomes active hands WindowActivate down to every visible widget in it, while
    // ActivationChange goes to the window alone and never reaches a page inside it.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
        // The app may have been moved back, signed or replaced, or the output file deleted, in
        // the file manager or a terminal.
        const QString before = m_inspection->path();
        inspectApp();
        if (!before.isEmpty() && m_inspection->path() == before)
            m_inspection->inspectAgain();
        refresh();
    }
    return QWidget::event(event);
}

} // namespace vantle
