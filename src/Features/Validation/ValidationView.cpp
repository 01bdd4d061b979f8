#include "Features/Validation/ValidationView.h"

#include "Components/ChecklistView.h"
#include "Components/DiskImageFileDialog.h"
#include "Components/PageHeader.h"
#include "DesignSystem/ActivitySpinner.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSContainer.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/PageScroller.h"
#include "DesignSystem/PageSurface.h"
#include "DesignSystem/SymbolView.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Validation/DiskImageDrop.h"
#include "Features/Validation/ValidationDropBox.h"
#include "Platform/Localization.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kColumnWidth = 820;

} // namespace

ValidationView::ValidationView(ProjectEditor* editor, WorkspaceState& workspace,
                               ValidationState::Validate validate, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_state(editor, std::move(validate)),
      m_chooser(&DiskImageFileDialog::choose) {
    setAcceptDrops(true);

    auto* surface = new PageSurface;
    QScrollArea* scroll = pageScroller(localized("Validation"), surface);
    auto* outer = new QHBoxLayout(surface);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* column = new QWidget;
    // The padded column is at most 820 wide; a wider page leaves the space at its right.
    column->setMaximumWidth(kColumnWidth - 48);
    outer->addWidget(column, 1);
    outer->addStretch(0);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(24);

    m_choose = secondaryButton(localized("Choose DMG…"));
    connect(m_choose, &QPushButton::clicked, this, &ValidationView::choose);
    rows->addWidget(new PageHeader(
        localized("Validation"),
        localized("Opens the DMG read-only and checks it like a user’s Mac would. Nothing is changed."),
        m_choose));

    m_dropBox = new ValidationDropBox;
    connect(m_dropBox->validateButton(), &QPushButton::clicked, &m_state, &ValidationState::run);
    rows->addWidget(m_dropBox);
    rows->addWidget(m_runningRow = makeRunningRow());
    rows->addWidget(m_errorRow = makeErrorRow());
    rows->addWidget(m_reportCard = makeReportCard());
    rows->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    connect(&m_state, &ValidationState::changed, this, &ValidationView::refresh);
    // A hand-over while the page is already on screen is taken at once, as on showing it.
    connect(&m_workspace, &WorkspaceState::pendingValidationURLChanged, this, [this] {
        if (isVisible() && m_workspace.pendingValidationURL())
            m_state.shown(m_workspace);
    });
    refresh();
}

QWidget* ValidationView::makeRunningRow() {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ActivitySpinner(12), 0, Qt::AlignVCenter);
    m_runningLabel = new DSLabel({}, DS::FontToken::callout, DS::ColorToken::secondaryText);
    m_runningLabel->setMiddleElision(1);
    row->addWidget(m_runningLabel, 1);
    m_cancel = new QPushButton(localized("Cancel"));
    connect(m_cancel, &QPushButton::clicked, &m_state, &ValidationState::cancel);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    return dsGroup(content, 12);
}

QWidget* ValidationView::makeErrorRow() {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(QStringLiteral("xmark.octagon.fill"), 14, DS::ColorToken::danger), 0,
                   Qt::AlignTop);
    m_errorLabel = new DSLabel({}, DS::FontToken::body, DS::ColorToken::danger);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setSelectable(true);
    row->addWidget(m_errorLabel, 1);
    return content;
}

QWidget* ValidationView::makeReportCard() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* headlineRow = new QHBoxLayout;
    headlineRow->setSpacing(8);
    m_headlineSymbol = new SymbolView(QStringLiteral("checkmark.seal.fill"), 22, DS::ColorToken::success);
    headlineRow->addWidget(m_headlineSymbol, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_headline = new DSLabel({}, DS::FontToken::headline, DS::ColorToken::primaryText);
    m_counts = new DSLabel({}, DS::FontToken::caption, DS::ColorToken::secondaryText);
    texts->addWidget(m_headline);
    texts->addWidget(m_counts);
    headlineRow->addLayout(texts, 1);
    column->addLayout(headlineRow);
    column->addWidget(new Divider);
    m_checklist = new ChecklistView;
    column->addWidget(m_checklist);
    return dsCard(content, 16);
}

QString ValidationView::countsText(const DMGValidator::Report& report) {
    qsizetype warnings = 0;
    for (const CheckItem& item : report.items) {
        if (item.status == CheckStatus::warning)
            ++warnings;
    }
    return localized("%1 checks · %2 warnings").arg(report.items.size()).arg(warnings);
}

void ValidationView::refresh() {
    m_dropBox->setFile(m_state.dmgPath());
    m_dropBox->validateButton()->setEnabled(m_state.canValidate());

    m_runningRow->setVisible(m_state.running());
    m_runningLabel->setFullText(m_state.progress().isEmpty() ? localized("Starting…")
                                                             : m_state.progress().last());

    m_errorRow->setVisible(m_state.errorText().has_value());
    m_errorLabel->setText(m_state.errorText().value_or(QString()));

    const std::optional<DMGValidator::Report>& report = m_state.report();
    m_reportCard->setVisible(report.has_value());
    if (report) {
        const bool passed = report->passed();
        m_headlineSymbol->setSymbol(passed ? QStringLiteral("checkmark.seal.fill")
                                           : QStringLiteral("exclamationmark.triangle.fill"));
        m_headlineSymbol->setColorToken(passed ? DS::ColorToken::success : DS::ColorToken::warning);
        m_headline->setText(passed ? localized("No blocking problems") : localized("Problems found"));
        m_counts->setText(countsText(*report));
        m_checklist->setItems(report->items);
    }
}

QString ValidationView::runningText() const {
    return m_runningLabel->fullText();
}

QString ValidationView::errorText() const {
    return m_errorLabel->text();
}

QString ValidationView::headline() const {
    return m_headline->text();
}

QString ValidationView::counts() const {
    return m_counts->text();
}

void ValidationView::validate(const QString& dmgPath) {
    m_state.validate(dmgPath);
}

void ValidationView::choose() {
    if (m_choosing || !m_chooser)
        return;
    m_choosing = true;
    const std::optional<QString> path = m_chooser(window());
    m_choosing = false;
    if (path)
        m_state.choose(*path);
}

bool ValidationView::drop(const QList<QUrl>& urls) {
    const std::optional<QString> path = DiskImageDrop::firstDiskImage(urls);
    if (!path)
        return false;
    m_state.validate(*path);
    return true;
}

void ValidationView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_state.shown(m_workspace);
}

void ValidationView::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData() || !event->mimeData()->hasUrls())
        return event->ignore();
    m_dropBox->setTargeted(true);
    event->acceptProposedAction();
}

void ValidationView::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void ValidationView::dragLeaveEvent(QDragLeaveEvent*) {
    m_dropBox->setTargeted(false);
}

void ValidationView::dropEvent(QDropEvent* event) {
    m_dropBox->setTargeted(false);
    if (!event->mimeData() || !drop(event->mimeData()->urls())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

} // namespace vantle
