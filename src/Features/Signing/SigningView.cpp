/*
 * Builds the Signing page, with the app's checks in one column and the DMG's checks and jobs in
 * the other, and keeps its widgets in step with the state behind them. Job changes, inspection
 * reports, the two relevant user defaults and the start-up results all lead to refresh(), which
 * reads everything again and sets each widget from it. The jobs belong to the workspace and
 * outlive the page, while the chosen paths, the listed identities and the profile verdict belong
 * to the page. The first show runs startUp(), which picks the initial files and sends a worker to
 * list identities and check the notary profile. Dialogs and services are reached through the
 * functions in Outside, which are tested before use because they may be empty.
 */
#include "Features/Signing/SigningView.h"

#include "AppBundle/AppInspector.h"
#include "Components/AppDropZone.h"
#include "Components/ChecklistView.h"
#include "Components/DiskImageFileDialog.h"
#include "Components/LogView.h"
#include "Components/PageHeader.h"
#include "Components/StepCard.h"
#include "DesignSystem/ActivitySpinner.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSContainer.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/PageScroller.h"
#include "DesignSystem/PageSurface.h"
#include "DesignSystem/SymbolView.h"
#include "DesignSystem/Typo.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Exporting/ExportPlanner.h"
#include "Features/Signing/NotarySetupSheet.h"
#include "Features/Signing/SigningJobs.h"
#include "Features/Signing/SubmissionLine.h"
#include "Platform/GUIThread.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"
#include "Services/CodeSigning.h"
#include "Services/Notarization.h"
#include "Services/SignatureInspection.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QThreadPool>
#include <QVBoxLayout>

namespace vantle {

namespace {

namespace Keys = platform::UserDefaultKeys;

QPushButton* smallButton(const QString& text) {
    auto* button = new QPushButton(text);
    QFont font = button->font();
    font.setPixelSize(11);
    button->setFont(font);
    return button;
}

// Installs the layout on `owner`, which must not have one yet, as Qt does not replace a widget's
// existing layout.
QHBoxLayout* plainRow(QWidget* owner, int spacing) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QWidget* checkingIndicator() {
    auto* indicator = new QWidget;
    auto* row = plainRow(indicator, 6);
    row->addWidget(new ActivitySpinner(12), 0, Qt::AlignVCenter);
    row->addWidget(
        new DSLabel(localized("Checking…"), DS::FontToken::callout, DS::ColorToken::secondaryText));
    row->addStretch(1);
    return indicator;
}

// A checklist is rebuilt only when its report changed, not on every line of a job's log (which
// would also drop a selection in its details). Its rows have new ids on every making, so the
// report is what is compared.
void showChecks(ChecklistView& checklist, std::optional<SignatureReport>& shown,
                const SignatureReport& report) {
    // `shown` is empty until the first report, and an empty optional equals no report, so the
    // first one always fills the checklist.
    if (shown == report)
        return;
    shown = report;
    checklist.setItems(report.checks());
}

} // namespace

SigningView::Outside SigningView::Outside::standard() {
    Outside outside;
    outside.listIdentities = [](const CancellationToken& cancellation) -> IdentityChoice::Listing {
        const SigningIdentityListing listing = CodeSigning::identities(cancellation);
        // A failed listing returns none, while a listing that found nothing returns an empty list.
        // identitiesListed() depends on the difference: only the second may touch the stored
        // identity.
        if (!listing.listed())
            return std::nullopt;
        return listing.identities;
    };
    // validateProfile() returns the failure as an exception pointer, so null means that the
    // profile was accepted. The reason for a failure is dropped here, as the page shows only that
    // the profile could not be verified.
    outside.checkProfile = [](const QString& profile, const CancellationToken& cancellation) {
        return Notarization::validateProfile(profile, cancellation) == nullptr;
    };
    // The chooser Home and Quick Create use, opening where the last app was chosen.
    outside.chooseApp = &AppDropZone::chooseWithDialog;
    outside.chooseDMG = &DiskImageFileDialog::choose;
    // Blocks in exec() until the question is answered. Only a click on Sign, or Return through the
    // default button, gives true; Cancel and Escape both give false.
    outside.confirm = [](QWidget* parent, const QString& title, const QString& message) {
        QMessageBox box(QMessageBox::Question, title, title, QMessageBox::Cancel, parent);
        box.setInformativeText(message);
        QPushButton* sign = box.addButton(localized("Sign"), QMessageBox::AcceptRole);
        box.setDefaultButton(sign);
        box.exec();
        return box.clickedButton() == sign;
    };
    outside.showSetup = [](QWidget* parent, std::function<void(bool saved)> done) {
        NotarySetupSheet::show(parent, std::move(done));
    };
    return outside;
}

// Attaches to the window's jobs, which may already be running one, and builds the widgets before
// the connections and the first refresh(), since refresh() uses nearly all of them without null
// checks. No file is inspected and no service is asked here; that waits for the first show. The
// app and the DMG have an inspection each, so checking one again leaves the other's report in
// place.
SigningView::SigningView(ProjectEditor* editor, WorkspaceState& workspace, platform::UserDefaults& defaults,
                         Outside outside, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_defaults(defaults), m_outside(std::move(outside)),
      m_jobs(&SigningJobs::of(workspace, editor)),
      m_appInspection(new SignatureInspection(*QThreadPool::globalInstance(), this)),
      m_dmgInspection(new SignatureInspection(*QThreadPool::globalInstance(), this)) {
    auto* surface = new PageSurface;
    QScrollArea* scroll = pageScroller(localized("Signing & Notarization"), surface);
    auto* rows = new QVBoxLayout(surface);
    rows->setContentsMargins(24, 24, 24, 24);
    rows->setSpacing(24);

    m_setUp = secondaryButton(localized("Set Up…"));
    connect(m_setUp, &QPushButton::clicked, this, &SigningView::openSetup);
    rows->addWidget(new PageHeader(
        localized("Signing & Notarization"),
        localized("For downloads from a website, both the app and the DMG need Apple’s approval."), m_setUp));
    rows->addWidget(makeExplainer());

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addWidget(makeAppColumn(), 1, Qt::AlignTop);
    columns->addWidget(makeDMGColumn(), 1, Qt::AlignTop);
    rows->addLayout(columns);

    m_errorRow = new QWidget;
    auto* errorRow = plainRow(m_errorRow, 6);
    errorRow->addWidget(new SymbolView(QStringLiteral("xmark.octagon.fill"), 14, DS::ColorToken::danger), 0,
                        Qt::AlignTop);
    m_errorLabel = new DSLabel({}, DS::FontToken::callout, DS::ColorToken::danger);
    m_errorLabel->setWordWrap(true);
    // Selectable, so that an error message can be copied.
    m_errorLabel->setSelectable(true);
    errorRow->addWidget(m_errorLabel, 1);
    rows->addWidget(m_errorRow);

    m_activity = new QWidget;
    auto* activity = new QVBoxLayout(m_activity);
    activity->setContentsMargins(0, 0, 0, 0);
    activity->setSpacing(8);
    activity->addWidget(
        new DSLabel(localized("Activity"), DS::FontToken::headline, DS::ColorToken::primaryText));
    m_logView = new LogView;
    // The height is fixed, so a growing log scrolls inside its own view and does not lengthen the
    // page.
    m_logView->setFixedHeight(160);
    m_logView->setAccessibleName(localized("Activity"));
    activity->addWidget(m_logView);
    rows->addWidget(m_activity);
    rows->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    // With the page as receiver, Qt drops these connections when the page is destroyed, while the
    // jobs go on and serve the next page.
    connect(m_jobs, &SigningJobs::changed, this, &SigningView::refresh);
    // Every job ends with the DMG's checks shown afresh.
    connect(m_jobs, &SigningJobs::jobEnded, this, &SigningView::inspectDMGAgain);
    connect(m_appInspection, &SignatureInspection::reportChanged, this, &SigningView::refresh);
    connect(m_dmgInspection, &SignatureInspection::reportChanged, this, &SigningView::refresh);
    // The setup sheet and the identity picker both write these defaults, and so may code
    // elsewhere. Reacting to the stored value, and not to the widget that set it, keeps the page
    // right whichever of them made the change.
    connect(&m_defaults, &platform::UserDefaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Keys::notaryKeychainProfile) ||
            key == QLatin1String(Keys::defaultSigningIdentity)) {
            refreshIdentities();
            refresh();
        }
    });
    // No identities are listed yet, so the picker starts with its placeholder entry and signing
    // stays off until the worker reports.
    refreshIdentities();
    refresh();
}

// Cancels the identity listing and the profile check without waiting for them. Their worker holds
// copies and a guarded pointer, so results that arrive later are dropped. Running jobs are not
// affected.
SigningView::~SigningView() {
    m_startUp.cancel();
}

QWidget* SigningView::makeExplainer() {
    auto* explainer = new QWidget;
    auto* row = plainRow(explainer, 16);
    row->addWidget(new StepCard(1, localized("The app"),
                                localized("Sign with Developer ID Application, Hardened Runtime and a secure "
                                          "timestamp — in Xcode (Archive ▸ Distribute App ▸ Direct "
                                          "Distribution). Vantle checks it but never changes your app.")),
                   1);
    row->addWidget(new StepCard(2, localized("The DMG"),
                                localized("After exporting: sign the DMG, send it to Apple for notarization "
                                          "(this also covers the app inside), then staple the ticket to the "
                                          "DMG. Vantle does this when you ask.")),
                   1);
    return explainer;
}

// `fileLabel` is an output: it receives the label made here, so the caller's member is set before
// refresh() writes the file name into it. The dash stands for no file chosen.
QWidget* SigningView::columnHeader(const QString& title, DSLabel*& fileLabel,
                                   const std::function<void()>& pick) {
    auto* header = new QWidget;
    auto* row = plainRow(header, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new DSLabel(title, DS::FontToken::headline, DS::ColorToken::primaryText));
    fileLabel = new DSLabel(QStringLiteral("—"), DS::FontToken::caption, DS::ColorToken::secondaryText);
    fileLabel->setMiddleElision(1);
    texts->addWidget(fileLabel);
    row->addLayout(texts, 1);
    auto* choose = smallButton(localized("Choose…"));
    choose->setAccessibleName(localized("Choose %1").arg(title));
    connect(choose, &QPushButton::clicked, this, pick);
    row->addWidget(choose, 0, Qt::AlignVCenter);
    return header;
}

QWidget* SigningView::makeAppColumn() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(columnHeader(localized("Application"), m_appFile, [this] { chooseApp(); }));
    // The chooser takes any folder; one that is no app is refused here, as the drop zones do.
    m_appRefusal = new DSLabel(QString(), DS::FontToken::callout, DS::ColorToken::danger);
    m_appRefusal->setWordWrap(true);
    m_appRefusal->hide();
    column->addWidget(m_appRefusal);
    m_appPrompt = new DSLabel(localized("Choose an app to check."), DS::FontToken::callout,
                              DS::ColorToken::tertiaryText);
    column->addWidget(m_appPrompt);
    m_appChecklist = new ChecklistView;
    column->addWidget(m_appChecklist);
    column->addWidget(m_appChecking = checkingIndicator());
    column->addStretch(1);
    return dsCard(content, 16);
}

// Everything that needs a DMG sits in m_dmgRows, so refresh() can hide the checks, the signing and
// notarizing controls and the busy row with one call while no DMG is chosen. Controls inside it
// need no separate test for a missing path to stay out of reach.
QWidget* SigningView::makeDMGColumn() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(columnHeader(localized("Disk Image"), m_dmgFile, [this] {
        if (const std::optional<QString> path =
                m_outside.chooseDMG ? m_outside.chooseDMG(window()) : std::nullopt)
            setDMGPath(*path);
    }));
    m_dmgPrompt = new DSLabel(localized("Export a DMG first, or choose one."), DS::FontToken::callout,
                              DS::ColorToken::tertiaryText);
    column->addWidget(m_dmgPrompt);

    m_dmgRows = new QWidget;
    auto* rows = new QVBoxLayout(m_dmgRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    m_dmgChecklist = new ChecklistView;
    rows->addWidget(m_dmgChecklist);
    rows->addWidget(m_dmgChecking = checkingIndicator());
    rows->addWidget(new Divider);

    auto* identityRow = new QHBoxLayout;
    identityRow->setSpacing(8);
    identityRow->addWidget(
        new DSLabel(localized("Identity"), DS::FontToken::body, DS::ColorToken::primaryText));
    m_picker = new QComboBox;
    m_picker->setAccessibleName(localized("Identity"));
    m_picker->setMaximumWidth(360);
    // Sizes the box by the minimum content length below and not by its longest entry, so a long
    // certificate name cannot widen the column.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(16);
    // activated() fires only when the user picks an entry, so refilling the list in
    // refreshIdentities() does not write a choice back. The new value returns to the page through
    // the defaults' changed signal.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        // The "No signing identities" entry stands for a list that is empty or not read yet; it
        // never replaces the stored choice.
        const QString hash = m_picker->itemData(index).toString();
        if (!hash.isEmpty())
            m_defaults.setValue(QLatin1String(Keys::defaultSigningIdentity), hash);
    });
    identityRow->addWidget(m_picker, 1);
    m_sign = new QPushButton(localized("Sign DMG"));
    connect(m_sign, &QPushButton::clicked, this, &SigningView::requestSign);
    identityRow->addWidget(m_sign);
    rows->addLayout(identityRow);

    auto* warning =
        new DSLabel(localized("Only a Developer ID Application certificate is accepted for notarization."),
                    DS::FontToken::caption, DS::ColorToken::warning);
    warning->setWordWrap(true);
    rows->addWidget(m_developerIDWarning = warning);

    auto* notaryRow = new QHBoxLayout;
    notaryRow->setSpacing(8);
    auto* notaryTexts = new QVBoxLayout;
    notaryTexts->setSpacing(2);
    notaryTexts->addWidget(
        new DSLabel(localized("Notarization"), DS::FontToken::callout, DS::ColorToken::primaryText));
    m_credentials = new DSLabel({}, DS::FontToken::caption, DS::ColorToken::secondaryText);
    m_credentials->setMiddleElision(1);
    notaryTexts->addWidget(m_credentials);
    notaryRow->addLayout(notaryTexts, 1);
    m_notarize = new QPushButton(localized("Notarize"));
    // The profile is read at the click, so a name saved since the last refresh is the one used.
    // The job then keeps its own copy of the path and the profile.
    connect(m_notarize, &QPushButton::clicked, this, [this] {
        if (m_dmgPath)
            m_jobs->notarize(*m_dmgPath, profile());
    });
    notaryRow->addWidget(m_notarize, 0, Qt::AlignVCenter);
    m_notarySetUp = new QPushButton(localized("Set Up…"));
    m_notarySetUp->setAccessibleName(localized("Set Up Notarization"));
    connect(m_notarySetUp, &QPushButton::clicked, this, &SigningView::openSetup);
    notaryRow->addWidget(m_notarySetUp, 0, Qt::AlignVCenter);
    rows->addLayout(notaryRow);

    // The status over "Submission " and the id, "Show Apple’s Log" beside the status; the id's
    // line runs under the button too, so a narrow column still shows the id whole.
    auto* submission = new QWidget;
    auto* submissionGrid = new QGridLayout(submission);
    submissionGrid->setContentsMargins(0, 0, 0, 0);
    submissionGrid->setHorizontalSpacing(8);
    submissionGrid->setVerticalSpacing(1);
    m_submissionSymbol = new SymbolView(QStringLiteral("clock"), 16, DS::ColorToken::info);
    submissionGrid->addWidget(m_submissionSymbol, 0, 0, 2, 1, Qt::AlignVCenter);
    m_submissionStatus = new DSLabel({}, DS::FontToken::callout, DS::ColorToken::primaryText);
    submissionGrid->addWidget(m_submissionStatus, 0, 1, Qt::AlignBottom);
    m_appleLog = smallButton(localized("Show Apple’s Log"));
    // The submission is tested at the click, since the jobs object may hold none. With an empty
    // profile fetchLog() starts nothing.
    connect(m_appleLog, &QPushButton::clicked, this, [this] {
        if (m_jobs->submission())
            m_jobs->fetchLog(m_jobs->submission()->id, profile());
    });
    submissionGrid->addWidget(m_appleLog, 0, 2, Qt::AlignVCenter);
    m_submissionLine = new SubmissionLine;
    submissionGrid->addWidget(m_submissionLine, 1, 1, 1, 2);
    submissionGrid->setColumnStretch(1, 1);
    rows->addWidget(m_submissionRow = dsGroup(submission, 8));

    auto* stapleRow = new QHBoxLayout;
    stapleRow->setSpacing(8);
    auto* stapleText = new DSLabel(localized("Staple the ticket so the DMG opens without a network check."),
                                   DS::FontToken::caption, DS::ColorToken::secondaryText);
    stapleText->setWordWrap(true);
    stapleRow->addWidget(stapleText, 1);
    m_staple = new QPushButton(localized("Staple"));
    connect(m_staple, &QPushButton::clicked, this, [this] {
        if (m_dmgPath)
            m_jobs->staple(*m_dmgPath);
    });
    stapleRow->addWidget(m_staple, 0, Qt::AlignVCenter);
    rows->addLayout(stapleRow);

    m_busyRow = new QWidget;
    auto* busyRow = plainRow(m_busyRow, 8);
    // The spinner, the title and Cancel have a widget of their own inside the busy row, so they
    // can be hidden together while Check Again stays in its place.
    m_busyPart = new QWidget;
    auto* busyPart = plainRow(m_busyPart, 8);
    busyPart->addWidget(new ActivitySpinner(12), 0, Qt::AlignVCenter);
    m_busyLabel = new DSLabel({}, DS::FontToken::callout, DS::ColorToken::secondaryText);
    busyPart->addWidget(m_busyLabel, 0, Qt::AlignVCenter);
    m_cancel = smallButton(localized("Cancel"));
    // Connected straight to the jobs object. The row does not disappear at the click but when the
    // job has really ended and changed() is emitted.
    connect(m_cancel, &QPushButton::clicked, m_jobs, &SigningJobs::cancel);
    busyPart->addWidget(m_cancel, 0, Qt::AlignVCenter);
    busyRow->addWidget(m_busyPart);
    busyRow->addStretch(1);
    m_checkAgain = smallButton(localized("Check Again"));
    connect(m_checkAgain, &QPushButton::clicked, this, &SigningView::inspectDMGAgain);
    busyRow->addWidget(m_checkAgain, 0, Qt::AlignVCenter);
    rows->addWidget(m_busyRow);

    column->addWidget(m_dmgRows);
    column->addStretch(1);
    return dsCard(content, 16);
}

void SigningView::chooseApp() {
    const std::optional<QString> path = m_outside.chooseApp ? m_outside.chooseApp(window()) : std::nullopt;
    if (!path)
        return; // cancelled: an earlier refusal stays
    // A refused folder only shows its message: the app chosen before, with its checks, stays on
    // the page. An accepted one clears the message again.
    const std::optional<AppInspectorError> refusal = AppInspector::bundleRefusal(*path);
    m_appRefusal->setFullText(refusal ? refusal->message() : QString());
    m_appRefusal->setVisible(refusal.has_value());
    if (!refusal)
        setAppPath(*path);
}

// Worked out on each call from the listed identities and the stored hash, so there is no cached
// selection that could fall behind either of them.
std::optional<SigningIdentity> SigningView::selectedIdentity() const {
    return IdentityChoice::selected(m_identities,
                                    m_defaults.stringValue(QLatin1String(Keys::defaultSigningIdentity)));
}

QString SigningView::profile() const {
    return m_defaults.stringValue(QLatin1String(Keys::notaryKeychainProfile));
}

// Choosing the same path again starts no new inspection and keeps the report on show.
void SigningView::setAppPath(const QString& path) {
    if (m_appPath == path)
        return;
    m_appPath = path;
    m_appInspection->request(path, SignatureReport::Target::app);
    refresh();
}

// The same path is ignored here too. When the file behind it has changed, inspectDMGAgain() is the
// way to get a new report.
void SigningView::setDMGPath(const QString& path) {
    if (m_dmgPath == path)
        return;
    m_dmgPath = path;
    m_dmgInspection->request(path, SignatureReport::Target::diskImage);
    refresh();
}

void SigningView::inspectDMGAgain() {
    // Forgets the report first, so the column shows "Checking…" until the new one lands.
    m_dmgInspection->cancel();
    // A job can end while no DMG is chosen on this page, as it may have been started from an
    // earlier one.
    if (m_dmgPath)
        m_dmgInspection->request(*m_dmgPath, SignatureReport::Target::diskImage);
    refresh();
}

void SigningView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and do not count as a visit. The flag keeps a later show of the same page from
    // starting over.
    if (!event->spontaneous() && !m_started) {
        m_started = true;
        startUp();
    }
}

// Chooses the initial files in order of priority, leaving any path that is already set. For the
// DMG, the file of a running job goes before the last export: if a.dmg is being notarized and the
// last export is b.dmg, the page opens on a.dmg, so the busy row matches the file above it. The
// identity listing and the profile check then share one worker, as both may be slow.
void SigningView::startUp() {
    if (!m_appPath && m_editor && m_editor->project().app) {
        try {
            setAppPath(ExportPlanner::appURL(m_editor->project()));
        } catch (...) {
            // A recorded app that is found neither way leaves the column to its prompt.
        }
    }
    // A page made while the window's job runs shows that job's DMG, with its busy row.
    if (!m_dmgPath && m_jobs->running())
        setDMGPath(m_jobs->runningDMG());
    if (!m_dmgPath && m_editor) {
        const std::optional<ExportRecord>& last = m_editor->project().lastExport;
        // An export that was moved or deleted since is not offered, and the column keeps its
        // prompt.
        if (last && QFileInfo::exists(last->path))
            setDMGPath(last->path);
    }

    const QString profileName = profile();
    // The worker gets copies of the functions, the profile name and the token, so it never reads
    // the page from its thread. The page is reached only through the guarded pointer, on the GUI
    // thread.
    QThreadPool::globalInstance()->start([listIdentities = m_outside.listIdentities,
                                          checkProfile = m_outside.checkProfile, profileName,
                                          cancellation = m_startUp, view = QPointer<SigningView>(this)] {
        // Without a listing function this stays none, which the page treats like a listing that
        // failed.
        IdentityChoice::Listing listing;
        if (listIdentities)
            listing = listIdentities(cancellation);
        // A canceled listing may be incomplete. Turned into none, it cannot cause another identity
        // to be stored.
        if (cancellation.isCancelled())
            listing.reset();
        // Sent before the profile check starts, so the picker fills without waiting for the notary
        // service.
        platform::postToGUIThread(view, [listing](SigningView& page) { page.identitiesListed(listing); });
        if (profileName.isEmpty() || !checkProfile)
            return;
        const bool works = checkProfile(profileName, cancellation);
        // The answer of a canceled check says nothing about the profile, so it is not shown as a
        // failure.
        if (cancellation.isCancelled())
            return;
        platform::postToGUIThread(view, [works](SigningView& page) {
            page.m_profileOK = works;
            page.refresh();
        });
    });
}

void SigningView::identitiesListed(const IdentityChoice::Listing& listing) {
    m_startedUp = true;
    // A failed listing shows as an empty one. The list is set before the default is written below,
    // because the changed signal of that write leads back to refreshIdentities(), which fills the
    // picker from it.
    m_identities = listing.value_or(QList<SigningIdentity>());
    // Only a listing that worked may change the stored identity.
    if (listing) {
        const QString stored = m_defaults.stringValue(QLatin1String(Keys::defaultSigningIdentity));
        const QString chosen = IdentityChoice::automatic(stored, listing);
        // Written only when the choice differs, so an unchanged identity causes no needless change
        // signal.
        if (chosen != stored)
            m_defaults.setValue(QLatin1String(Keys::defaultSigningIdentity), chosen);
    }
    refreshIdentities();
    refresh();
}

// Rebuilds the picker from m_identities and the stored hash. It does not write the default, so it
// can run in answer to a change of that default without starting a loop.
void SigningView::refreshIdentities() {
    const QSignalBlocker blocker(m_picker);
    m_picker->clear();
    if (m_identities.isEmpty()) {
        // The entry carries an empty hash, which is how the picker's handler tells it from a real
        // identity.
        m_picker->addItem(localized("No signing identities"), QString());
        return;
    }
    for (const SigningIdentity& identity : m_identities)
        m_picker->addItem(identity.name, identity.hash);
    // findData() gives -1 for a hash that is not listed, and the picker then shows no selection.
    // With A and B listed and C stored, the box stays blank and does not suggest that A would be
    // used.
    m_picker->setCurrentIndex(
        m_picker->findData(m_defaults.stringValue(QLatin1String(Keys::defaultSigningIdentity))));
}

// Signing starts only after a confirmation. The running test here spares the user a question that
// could not lead to a job; if one starts while the question is open, SigningJobs::run() refuses
// the second.
void SigningView::requestSign() {
    const std::optional<SigningIdentity> identity = selectedIdentity();
    if (!m_dmgPath || !identity || m_jobs->running())
        return;
    // Copied before the question opens, as m_dmgPath may change while its event loop runs.
    const QString dmg = *m_dmgPath;
    const QString title = localized("Sign “%1”?").arg(QFileInfo(dmg).fileName());
    const QString message =
        localized("The disk image file is signed with “%1”. The app inside is not changed.")
            .arg(identity->name);
    // The question runs an event loop of its own, in which the window may close.
    const QPointer<SigningView> self(this);
    // The order matters: `self` is tested after the question has returned, and before any member
    // is used again. Without a confirm function nothing is signed.
    if (!m_outside.confirm || !m_outside.confirm(this, title, message) || !self)
        return;
    // The DMG and identity the confirmation named, whatever changed while it was open.
    m_jobs->sign(dmg, *identity);
}

void SigningView::openSetup() {
    if (!m_outside.showSetup)
        return;
    // The sheet can finish its work after this page is gone, so the callback holds a guarded
    // pointer. A saved profile has just been accepted or stored, so setting the verdict here
    // removes an earlier "could not be verified" without another check.
    m_outside.showSetup(this, [view = QPointer<SigningView>(this)](bool saved) {
        if (!view)
            return;
        view->m_profileOK = saved;
        view->refresh();
    });
}

// Sets the widgets from the current state and keeps no record of what changed, so it may be called
// at any time and as often as needed. The checklists and the log are the exceptions: they compare
// with what they already show, because refresh() runs for every line a job logs and rebuilding
// them each time would be costly and disturb a selection.
void SigningView::refresh() {
    const SigningJobs& jobs = *m_jobs;
    const bool running = jobs.running();

    m_appFile->setFullText(m_appPath ? QFileInfo(*m_appPath).fileName() : QStringLiteral("—"));
    const std::optional<SignatureReport>& appReport = m_appInspection->report();
    // Exactly one of the three shows: the prompt without a path, the spinner with a path but no
    // report, and the checklist once the report is there.
    m_appPrompt->setVisible(!m_appPath);
    m_appChecklist->setVisible(m_appPath && appReport);
    m_appChecking->setVisible(m_appPath && !appReport);
    if (appReport)
        showChecks(*m_appChecklist, m_appChecksShown, *appReport);

    m_dmgFile->setFullText(m_dmgPath ? QFileInfo(*m_dmgPath).fileName() : QStringLiteral("—"));
    const std::optional<SignatureReport>& dmgReport = m_dmgInspection->report();
    m_dmgPrompt->setVisible(!m_dmgPath);
    m_dmgRows->setVisible(m_dmgPath.has_value());
    m_dmgChecklist->setVisible(dmgReport.has_value());
    m_dmgChecking->setVisible(!dmgReport);
    if (dmgReport)
        showChecks(*m_dmgChecklist, m_dmgChecksShown, *dmgReport);

    const std::optional<SigningIdentity> identity = selectedIdentity();
    // Being enabled does not depend on a DMG, since the button is hidden with m_dmgRows when none
    // is chosen; requestSign() tests the path again.
    m_sign->setEnabled(identity && !running);
    // A warning only: an identity of another kind can still sign the DMG.
    m_developerIDWarning->setVisible(identity && !IdentityChoice::isDeveloperIDApplication(*identity));

    const QString profileName = profile();
    // Only a verdict of false turns the line into a warning. In the other cases the profile's name
    // is shown plainly, without claiming that it was verified.
    if (profileName.isEmpty()) {
        m_credentials->setFullText(localized("Not set up"));
        m_credentials->setColorToken(DS::ColorToken::secondaryText);
    } else if (m_profileOK == false) {
        m_credentials->setFullText(localized("Profile “%1” could not be verified").arg(profileName));
        m_credentials->setColorToken(DS::ColorToken::warning);
    } else {
        m_credentials->setFullText(localized("Notary profile “%1”").arg(profileName));
        m_credentials->setColorToken(DS::ColorToken::secondaryText);
    }
    // False while the report is missing, so after each job Notarize stays off until the new
    // inspection has found a signature.
    const bool signedDMG = dmgReport && dmgReport->isSigned;
    // This and m_notarySetUp below have opposite conditions, so the row offers either Notarize or
    // Set Up, never both.
    m_notarize->setVisible(!profileName.isEmpty());
    m_notarize->setEnabled(!running && signedDMG);
    m_notarize->setToolTip(signedDMG ? QString() : localized("Sign the DMG first"));
    m_notarySetUp->setVisible(profileName.isEmpty());

    const std::optional<Notarization::Submission>& submission = jobs.submission();
    m_submissionRow->setVisible(submission.has_value());
    if (submission) {
        // The same comparison as in SigningJobs::notarize(), so the symbol agrees with the job's
        // outcome. A finished submission with any other status gets the red symbol, and one still
        // in progress gets the clock.
        const bool accepted = submission->status.compare(QLatin1String("Accepted"), Qt::CaseInsensitive) == 0;
        m_submissionSymbol->setSymbol(accepted                 ? QStringLiteral("checkmark.seal.fill")
                                      : submission->finished() ? QStringLiteral("xmark.octagon.fill")
                                                               : QStringLiteral("clock"));
        m_submissionSymbol->setColorToken(accepted                 ? DS::ColorToken::success
                                          : submission->finished() ? DS::ColorToken::danger
                                                                   : DS::ColorToken::info);
        m_submissionStatus->setText(submission->status);
        m_submissionLine->setID(submission->id);
        // The log is offered only for a finished submission, whether it was accepted or not.
        m_appleLog->setVisible(submission->finished());
    }
    m_staple->setEnabled(!running);

    m_busyPart->setVisible(running);
    m_busyLabel->setText(jobs.busy().value_or(QString()));
    m_checkAgain->setEnabled(!running);

    // An error stays visible after its job and goes when the next job starts, because run() resets
    // it.
    m_errorRow->setVisible(jobs.errorText().has_value());
    m_errorLabel->setText(jobs.errorText().value_or(QString()));

    m_activity->setVisible(!jobs.log().isEmpty());
    showNewLogLines();
}

// Brings the view up to date from a running count of log lines. If 120 lines were seen and the
// total is now 123, the log is asked for what came after 120 and 123 is remembered. A new page
// shows the log of earlier jobs the same way.
void SigningView::showNewLogLines() {
    const ActivityLog& log = m_jobs->log();
    if (log.total() == m_logLinesSeen)
        return;
    if (const std::optional<ActivityLog::ViewUpdate> update = log.updateSince(m_logLinesSeen)) {
        m_logView->appendLines(update->appended);
        // Lines that the log has replaced with a note at its start are replaced in the view too,
        // so both keep the same content without a full rebuild.
        if (update->replaced > 0)
            m_logView->replaceFirstLines(update->replaced, update->note);
    } else {
        // The log cannot describe the change as an update from that count, so the view is filled
        // again from what the log now shows.
        m_logView->setLines(log.shown());
    }
    m_logLinesSeen = log.total();
}

QLineEdit* SigningView::submissionID() const {
    return m_submissionLine->field();
}

// isVisibleTo() asks whether the part would show if the page did, so the answer is right even
// while the page itself is hidden. It also takes the parents in between into account: with no DMG
// chosen the text is empty.
QString SigningView::busyText() const {
    return m_busyPart->isVisibleTo(this) ? m_busyLabel->text() : QString();
}

QString SigningView::errorText() const {
    return m_errorLabel->text();
}

// Returns the whole text, not the form shortened in the middle that a narrow column may display.
QString SigningView::credentialsText() const {
    return m_credentials->fullText();
}

QString SigningView::submissionSymbol() const {
    return m_submissionSymbol->symbol();
}

} // namespace vantle
