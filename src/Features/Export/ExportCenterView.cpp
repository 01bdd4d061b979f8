/*
 * Builds the Export page and keeps it in step with two sources, the editor's project and the
 * workspace's export session. Typing in the name fields goes to the editor, whose projectChanged
 * signal comes back to refresh the fields, texts, thumbnail and buttons. A start goes through the
 * workspace, which calls planBuild() for a session and announces it; followSession() then shows
 * its progress and later its result. A successful build is recorded in the project through the
 * editor. The widgets have to exist before the first refresh at the end of the constructor, which
 * writes to them.
 */
#include "Features/Export/ExportCenterView.h"

#include "Components/BuildResultPanel.h"
#include "Components/DesignThumbnail.h"
#include "Components/FormSection.h"
#include "Components/PageHeader.h"
#include "Components/RenameQuestion.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSContainer.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/PageScroller.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PanelKeys.h"
#include "DesignSystem/Symbols.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/ValidationHandOver.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Export/ExportPreflightView.h"
#include "Features/ExportOptions/ExportOptionsForm.h"
#include "Features/Exporting/ExportNames.h"
#include "Features/Exporting/LastExportRecord.h"
#include "Features/Exporting/PlannedBuild.h"
#include "Features/Exporting/SessionPanels.h"
#include "Persistence/PresetLibrary.h"
#include "Platform/Error.h"
#include "Platform/Localization.h"
#include "Services/SignatureInspection.h"

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kFormWidth = 460;
constexpr int kNameFieldWidth = 280;

// Writes the text only when it differs, so a field being typed in keeps its cursor.
void showText(QLineEdit& field, const QString& text) {
    if (field.text() == text)
        return;
    // Without the blocker, a text coming from the project, such as after an undo, would emit
    // textChanged and be sent back to the editor as new typing.
    const QSignalBlocker quiet(field);
    field.setText(text);
}

// Fills these two hooks only where the caller left them empty. They look up page->window() when
// called, not now, because the page is still being constructed and may not be in its window yet.
ExportCenterView::Outside withDesktopDefaults(ExportCenterView::Outside outside, QWidget* page) {
    fillDesktopDefaults(outside, page);
    if (!outside.presetNotSaved)
        outside.presetNotSaved = [page](const QString& message) {
            QMessageBox box(QMessageBox::Warning, localized("The Preset Was Not Saved"),
                            localized("The Preset Was Not Saved"), QMessageBox::Ok, page->window());
            box.setTextFormat(Qt::PlainText);
            box.setInformativeText(message);
            box.exec();
        };
    if (!outside.askPresetName)
        outside.askPresetName = [page] {
            return askName(page->window(), localized("Save Export Preset"), QString(), localized("Save"));
        };
    return outside;
}

} // namespace

ExportCenterView::ExportCenterView(ProjectEditor& editor, WorkspaceState& workspace, PresetLibrary& presets,
                                   Outside outside, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_workspace(workspace), m_presets(presets),
      m_outside(withDesktopDefaults(std::move(outside), this)) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    // Has to come before the header, which is given the button made here.
    makePresetsMenu();
    column->addWidget(new PageHeader(localized("Export"), localized("Build the finished, distributable DMG."),
                                     m_presetsButton));

    // Stays empty until showPanelFor() puts a progress or result panel into it.
    m_panelSlot = new QVBoxLayout;
    m_panelSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_panelSlot);

    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    auto* options = new QWidget;
    options->setFixedWidth(kFormWidth);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    // makeNamesSection() also creates the two name fields and the two texts that
    // refreshFromProject() fills, so it has to run before the first refresh.
    m_options = ExportOptionsForm::forProject(m_editor, makeNamesSection());
    optionsLayout->addWidget(m_options);
    row->addWidget(options, 0, Qt::AlignTop);
    row->addWidget(makeSummary(), 1, Qt::AlignTop);
    column->addLayout(row);
    column->addStretch(1);

    QScrollArea* scroll = pageScroller(localized("Export"), content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dsPage(scroll));

    // Return presses "Export DMG" only when the focused control left the key alone: a text field
    // uses it to finish its entry (PanelKeys). While a build runs the window refuses the start and
    // says why in its status bar, where a disabled button would say nothing.
    auto* keys = new PanelKeys(this);
    keys->setReturnAction([this] {
        if (m_editor.project().app.has_value())
            start();
    });

    connect(&m_editor, &ProjectEditor::projectChanged, this, &ExportCenterView::refreshFromProject);
    connect(&m_workspace, &WorkspaceState::exportChanged, this, &ExportCenterView::followSession);
    connect(&m_workspace, &WorkspaceState::buildRunningChanged, this, &ExportCenterView::refreshButtons);
    // The signals report later changes only. The project already has values, and the window may
    // already hold a session when this page is created, so both are read once here.
    refreshFromProject();
    followSession();
}

QWidget* ExportCenterView::makeNamesSection() {
    m_fileName = new QLineEdit;
    m_fileName->setPlaceholderText(QStringLiteral("{appName}-{version}"));
    m_fileName->setAccessibleName(localized("Output file name"));
    // The edit's name is also the key of the typing group: "abc" typed without a long pause makes
    // three writes but one undo step, and moving on to the volume name closes the group. Each
    // write returns through projectChanged, where showText() finds the same text and leaves the
    // field alone.
    connect(m_fileName, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_editor.coalesced(localized("File Name"),
                           [text](DMGProject& project) { project.export_.fileName = text; });
    });
    m_volumeName = new QLineEdit;
    m_volumeName->setAccessibleName(localized("Volume name"));
    connect(m_volumeName, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_editor.coalesced(localized("Volume Name"),
                           [text](DMGProject& project) { project.export_.volumeName = text; });
    });
    // Return finishes the entry: the typing becomes its undo step at once.
    for (QLineEdit* field : {m_fileName, m_volumeName}) {
        // No name is passed, so the step takes the typing group's own name.
        connect(field, &QLineEdit::returnPressed, this, [this] { m_editor.commit(); });
        // Keeps Return in these fields from also starting an export.
        PanelKeys::markUsesReturn(*field);
    }

    m_windowText = new DSLabel(QString(), DS::FontToken::body, DS::ColorToken::secondaryText);
    m_backgroundText = new DSLabel(QString(), DS::FontToken::body, DS::ColorToken::secondaryText);
    auto* section = new FormSection(localized("Names"));
    // Both fields as wide, so that they line up whatever their labels' widths.
    for (QLineEdit* field : {m_fileName, m_volumeName})
        field->setFixedWidth(kNameFieldWidth);
    section->addRow(localized("Output file name"), m_fileName);
    section->addRow(localized("Volume name"), m_volumeName);
    section->addRow(localized("Window"), m_windowText);
    section->addRow(localized("Background"), m_backgroundText);
    return section;
}

QWidget* ExportCenterView::makeSummary() {
    auto* summary = new QWidget;
    auto* layout = new QVBoxLayout(summary);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_thumbnail = new DesignThumbnail(m_editor.project(), 10);
    auto* shadow = new QGraphicsDropShadowEffect(m_thumbnail);
    // An alpha of 31 out of 255 is black at about 12 % opacity.
    shadow->setColor(QColor(0, 0, 0, 31));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 4);
    m_thumbnail->setGraphicsEffect(shadow);
    layout->addWidget(m_thumbnail);

    m_preflight = new ExportPreflightView(m_editor, new SignatureInspection(*QThreadPool::globalInstance()));
    layout->addWidget(m_preflight);

    auto* actions = new QHBoxLayout;
    m_revealButton = secondaryButton(localized("Reveal Last Export"));
    connect(m_revealButton, &QPushButton::clicked, this, [this] {
        // Read at the click, so the path is that of the project's current record, even if it was
        // replaced after the button appeared.
        if (const auto& record = m_editor.project().lastExport)
            m_outside.reveal(record->path);
    });
    m_exportButton = primaryButton(localized("Export DMG"));
    m_exportButton->setSymbol(QStringLiteral("square.and.arrow.up"));
    connect(m_exportButton, &QPushButton::clicked, this, &ExportCenterView::start);
    actions->addWidget(m_revealButton);
    actions->addStretch(1);
    actions->addWidget(m_exportButton);
    layout->addLayout(actions);
    return summary;
}

void ExportCenterView::makePresetsMenu() {
    m_presetsButton = new QToolButton;
    m_presetsButton->setText(localized("Presets"));
    m_presetsButton->setAccessibleName(localized("Presets"));
    // Tinted in the appearance's colour, again when it changes.
    const auto paintIcon = [this] {
        m_presetsButton->setIcon(QIcon(Symbols::pixmap(QStringLiteral("slider.horizontal.3"), 16,
                                                       DS::Palette::secondaryText(), devicePixelRatioF())));
    };
    paintIcon();
    // The button is the context object, so the connection ends with the button whose icon the
    // lambda sets.
    connect(&Appearance::instance(), &Appearance::changed, m_presetsButton, paintIcon);
    m_presetsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_presetsButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_presetsButton);
    m_presetsButton->setMenu(menu);
    // Filled as it opens, so it always lists the library as it is now.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Removes the entries of the previous opening, which would otherwise be listed again
        // beside the new ones.
        menu->clear();
        if (m_presets.presets().isEmpty())
            menu->addAction(localized("No saved presets"))->setEnabled(false);
        for (const ExportPreset& preset : m_presets.presets()) {
            // A copy, because replace() changes the string in place. A single & in a menu text
            // marks a shortcut letter, so "R&D" is passed as "R&&D" to be shown as "R&D".
            QString title = preset.name;
            QAction* item = menu->addAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
            // The preset is captured by value: the loop's reference is gone by the time the entry
            // is chosen.
            connect(item, &QAction::triggered, this, [this, preset] { applyPreset(preset); });
        }
        menu->addSeparator();
        connect(menu->addAction(localized("Save Current Settings as Preset…")), &QAction::triggered, this,
                &ExportCenterView::savePreset);
    });
}

// Applied as a discrete change, so a file name still being typed is first closed into its own undo
// step, and a preset that alters nothing adds none.
void ExportCenterView::applyPreset(const ExportPreset& preset) {
    // The preset sets how the DMG is built; the names stay the project's own.
    m_editor.change(localized("Apply Export Preset"),
                    [preset](DMGProject& project) { preset.apply(project); });
}

// A cancelled question or an empty name saves nothing and shows no message. The settings are read
// after the answer, so they are those the project has at that moment.
void ExportCenterView::savePreset() {
    const std::optional<QString> name = m_outside.askPresetName();
    if (!name || name->isEmpty())
        return;
    if (const std::optional<FileSystemError> error = m_presets.add(*name, m_editor.project().export_))
        m_outside.presetNotSaved(error->message());
}

// Decides the button's state only. The Return key tests just for an app, so that a start during a
// build reaches the workspace and is answered there.
bool ExportCenterView::canStart() const {
    return m_editor.project().app.has_value() && !m_workspace.buildRunning();
}

// The result of startBuild() needs no handling, because the workspace puts a refusal into its
// status message itself.
void ExportCenterView::start() {
    // One build per window: the window refuses a second start while its session runs.
    m_workspace.startBuild([this]() -> std::shared_ptr<ExportSession> { return planBuild(); });
}

// Returning null tells startBuild() that no build was started; the session the window already
// holds, and its panel, then stay as they are.
std::shared_ptr<ExportSession> ExportCenterView::planBuild() {
    QString appURL;
    // Resolved first, so that a project whose app path cannot be determined ends with an alert
    // before the output chooser is handed on.
    try {
        appURL = ExportPlanner::appURL(m_editor.project());
    } catch (const Error& error) {
        m_outside.alert(error.message());
        return nullptr;
    }
    // The project is passed as a function rather than a copy, so it can be read as it stands when
    // needed, even after a question has let the event loop run.
    const std::optional<BuildRequest> request = PlannedBuild::request(
        [this] { return m_editor.project(); }, appURL, m_outside.chooseOutput, m_outside.alert);
    if (!request)
        return nullptr;

    // The record goes to the window's editor, not to this page, which the next sidebar choice
    // deletes; once the window has closed, the editor is gone and the handler does nothing.
    QPointer<ProjectEditor> editor(&m_editor);
    const ExportSession::SuccessHandler recordLastExport = [editor](const BuildResult& result) {
        if (!editor)
            return;
        // Copied when the build succeeds, not when it starts: a copy from the start would
        // overwrite whatever was edited while the build ran.
        DMGProject project = editor->project();
        project.lastExport = LastExportRecord::make(result, QDateTime::currentDateTime());
        editor->setProject(project); // the outcome of an export is no undo step
    };
    return PlannedBuild::start(*request, recordLastExport, m_outside.build);
}

// Files come and go without any signal to this page, so these events prompt the check. The event
// still goes on to QWidget.
bool ExportCenterView::event(QEvent* event) {
    // The last export's file may have been deleted or restored while the window was elsewhere.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        refreshButtons();
    return QWidget::event(event);
}

// Runs after each write of the editor, including those from this page's own fields, so nothing
// here may write to the project in turn.
void ExportCenterView::refreshFromProject() {
    const DMGProject& project = m_editor.project();
    showText(*m_fileName, project.export_.fileName);
    showText(*m_volumeName, project.export_.volumeName);
    // Shown by the field only while the volume name is empty.
    m_volumeName->setPlaceholderText(ExportNames::volumePlaceholder(project));
    m_windowText->setText(ExportNames::windowText(project));
    m_backgroundText->setText(ExportNames::backgroundText(project));
    m_thumbnail->setProject(project);
    refreshButtons();
}

void ExportCenterView::refreshButtons() {
    const auto& record = m_editor.project().lastExport;
    // The path is read only if there is a record; without one, or with its file gone, the button
    // is hidden rather than disabled.
    m_revealButton->setVisible(record && QFileInfo::exists(record->path));
    m_exportButton->setEnabled(canStart());
}

// Runs for each assignment of the window's session. When the same session is assigned again, its
// connection is kept, so a phase change is not handled twice; a different one first cuts the old
// connection, so the former session no longer changes the panel.
void ExportCenterView::followSession() {
    const std::shared_ptr<ExportSession> session = m_workspace.export_();
    if (m_followed != session.get()) {
        if (m_followed)
            disconnect(m_followed, nullptr, this, nullptr);
        m_followed = session.get();
        if (session)
            connect(session.get(), &ExportSession::phaseChanged, this, [this] {
                // Asks the workspace instead of capturing the shared pointer, which would let the
                // session's own connection keep the session alive.
                showPanelFor(m_workspace.export_());
                refreshButtons();
            });
    }
    showPanelFor(session);
    refreshButtons();
}

void ExportCenterView::showPanelFor(const std::shared_ptr<ExportSession>& shown) {
    // A Finder preview shows no panel here; it only keeps "Export DMG" disabled while it runs.
    const std::shared_ptr<ExportSession> session =
        shown && shown->purpose() == ExportSession::Purpose::export_ ? shown : nullptr;
    const std::optional<ExportSession::Phase::Kind> phase =
        session ? std::optional(session->phase().kind()) : std::nullopt;
    // The session is remembered weakly, so the page does not prolong its life; one that has since
    // been destroyed compares like no session.
    const bool sameSession = session == m_panelSession.lock() && (session || m_panelSession.expired());
    // A repeated announcement leaves the panel and its focus untouched. When a running session
    // finishes, the session is the same but the phase differs, so the code goes on to replace
    // progress with result.
    if (sameSession && m_panel && phase == m_panelPhase)
        return;
    if (!session && !m_panel)
        return;

    // Asked before hide(), which takes the focus away from the panel's controls. With no focused
    // widget the answer is false.
    const bool hadFocus = m_panel && m_panel->isAncestorOf(QApplication::focusWidget());
    if (m_panel) {
        // The panel may be the one asking (its "Done"), so it goes once its signal has returned.
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    // Set before the early return, so that a cleared session is remembered as well and the next
    // call compares against it.
    m_panelSession = session;
    m_panelPhase = phase;
    if (!session)
        return;

    // The phase has a value here because the session is not null. Any phase other than running
    // gets the result panel.
    if (*phase == ExportSession::Phase::Kind::running) {
        m_panel = SessionPanels::progress(session);
    } else {
        auto* result = SessionPanels::result(
            session, BuildResultPanel::Actions{.validate = true, .another = false}, m_outside);
        // Choosing the Validation page deletes this one together with the panel whose signal is
        // being handled, hence the queued variant.
        connect(result, &BuildResultPanel::validateRequested, this,
                [this](const QString& dmgPath) { ValidationHandOver::openLater(m_workspace, dmgPath); });
        // Clearing the session comes straight back through exportChanged and followSession() to
        // this method, which removes the panel while its doneRequested signal is still being
        // delivered.
        connect(result, &BuildResultPanel::doneRequested, this, [this] { m_workspace.setExport(nullptr); });
        m_panel = result;
    }
    m_panelSlot->addWidget(m_panel);
    // The focus stays in the build area when one panel follows another.
    if (hadFocus)
        m_panel->setFocus();
}

} // namespace vantle
