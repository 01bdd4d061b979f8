/*
 * Builds the settings tabs as forms whose controls work directly on UserDefaults, so there is no
 * separate state to save. The switches, the folder row and the profile field write their key on a
 * change and listen to UserDefaults::changed for that key, which also brings in changes made
 * elsewhere. Small helpers make the pickers, switches, notes and scrolling panes; one function or
 * class per tab combines them, and the SettingsView constructor adds the tabs in order. Folder
 * dialogs, the identity listing and the file manager are reached through the functions in Outside,
 * which the panes hold by reference to the view's member.
 */
#include "Features/Settings/SettingsView.h"

#include "Components/DestinationFolderDialog.h"
#include "Components/FormSection.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Components/SettingPicker.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/AppearanceSetting.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/NumberText.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Symbols.h"
#include "Features/Settings/AbbreviatedDateTime.h"
#include "Features/Settings/AppVersion.h"
#include "Models/CompressionFormat.h"
#include "Models/DesignTemplate.h"
#include "Persistence/AppFolders.h"
#include "Persistence/TemplateLibrary.h"
#include "Platform/AbbreviatedPath.h"
#include "Platform/ChooserFolder.h"
#include "Platform/GUIThread.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"
#include "Services/CodeSigning.h"
#include "Services/Updates/AppUpdater.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

namespace vantle {

namespace {

using platform::UserDefaults;
namespace Keys = platform::UserDefaultKeys;

constexpr int kPanePadding = 16;
constexpr int kSectionSpacing = 18;
// The grid sizes the Canvas tab offers, in points.
constexpr double kGridSizes[] = {4, 5, 8, 10, 16, 20};

// Key names are Latin-1 C strings, while UserDefaults takes and reports keys as QString.
QString keyOf(const char* name) {
    return QString::fromLatin1(name);
}

// The tabs' pickers share one width, so their trailing edges and arrows line up; a long user
// template name is cut short in the picker (its list shows it whole) instead of widening the row
// past the fixed window.
SettingPicker* picker(UserDefaults& defaults, const char* key, const QString& label,
                      const QList<SettingPicker::Option>& options) {
    auto* result = new SettingPicker(defaults, keyOf(key), label);
    result->setOptions(options);
    result->setFixedWidth(SettingPicker::kFormWidth);
    return result;
}

// Wrapping makes a long note grow downwards; unwrapped, its one line would ask for more width than
// the fixed window has.
DSLabel* note(const QString& text) {
    auto* label = new DSLabel(text, DS::FontToken::caption, DS::ColorToken::secondaryText);
    label->setWordWrap(true);
    return label;
}

// An on/off switch bound to a Boolean setting.
ToggleSwitch* boundSwitch(UserDefaults& defaults, const char* name, const QString& label) {
    const QString key = keyOf(name);
    // The switch starts from the stored value before anything is connected, so building the tab
    // writes nothing back.
    auto* toggle = new ToggleSwitch(defaults.boolValue(key));
    toggle->setAccessibleName(label);
    // The key is captured by value because the local goes away, but defaults by reference, so it
    // has to outlive the switch.
    QObject::connect(toggle, &ToggleSwitch::switched, toggle,
                     [&defaults, key](bool on) { defaults.setValue(key, on); });
    // changed() is emitted for other settings too and carries only the key, so the slot filters on
    // it and reads the value afresh. With the switch as context object, the connection ends when
    // the switch is deleted.
    QObject::connect(&defaults, &UserDefaults::changed, toggle,
                     [&defaults, key, toggle](const QString& changed) {
                         if (changed == key)
                             toggle->setOn(defaults.boolValue(key));
                     });
    return toggle;
}

// A row of controls side by side, vertically centred, for a row's trailing end.
QWidget* line(std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Without margins the controls end at the same edge as those of rows that hold a single
    // control.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    return row;
}

// A tab's content: its sections from the top, scrolling when a larger font makes them taller
// than the fixed window.
QWidget* pane(QWidget* content, std::initializer_list<QWidget*> sections) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPanePadding, kPanePadding, kPanePadding, kPanePadding);
    column->setSpacing(kSectionSpacing);
    for (QWidget* section : sections)
        column->addWidget(section);
    // The stretch takes the spare height, so the sections keep their own heights instead of
    // spreading over the pane.
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width and scrolls vertically only. With the horizontal
    // bar off, a row wider than the viewport would be cut off, so rows have to fit.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The layout must already be set on the content when it is handed over, or QScrollArea does
    // not show it. The scroll area owns the content from here on.
    scroll->setWidget(content);
    return scroll;
}

// Each option pairs the title shown with the raw value stored, so rewording a title leaves stored
// settings valid.
QList<SettingPicker::Option> appearanceOptions() {
    QList<SettingPicker::Option> options;
    for (const AppearanceSetting setting : allCases<AppearanceSetting>())
        options << SettingPicker::Option{title(setting), rawValue(setting)};
    return options;
}

// The built-in templates first, then the user's in the library's order.
QList<SettingPicker::Option> templateOptions(const TemplateLibrary& templates) {
    QList<SettingPicker::Option> options;
    // The id is what gets stored; the name is only the label.
    for (const DesignTemplate& designTemplate : DesignTemplate::builtIn())
        options << SettingPicker::Option{designTemplate.name, designTemplate.id};
    for (const DesignTemplate& designTemplate : templates.userTemplates())
        options << SettingPicker::Option{designTemplate.name, designTemplate.id};
    return options;
}

QList<SettingPicker::Option> compressionOptions() {
    QList<SettingPicker::Option> options;
    for (const CompressionFormat format : allCases<CompressionFormat>())
        options << SettingPicker::Option{title(format), rawValue(format)};
    return options;
}

// The label is text but the stored value is the number itself: the entry 8 stores 8.0, not "8 pt".
QList<SettingPicker::Option> gridSizeOptions() {
    QList<SettingPicker::Option> options;
    for (const double size : kGridSizes)
        options << SettingPicker::Option{localized("%1 pt").arg(NumberText::wholePart(size)), size};
    return options;
}

// "None" comes first and stores an empty string. An empty list therefore still gives one option,
// which is what the Signing tab starts with before a listing has finished. The hash is stored
// rather than the name, since two certificates can have the same name.
QList<SettingPicker::Option> identityOptions(const QList<SigningIdentity>& identities) {
    QList<SettingPicker::Option> options{{localized("None"), QString()}};
    for (const SigningIdentity& identity : identities)
        options << SettingPicker::Option{identity.name, identity.hash};
    return options;
}

// The default export folder: where new projects export, or "Ask each time".
class DestinationRow : public QWidget {
public:
    DestinationRow(UserDefaults& defaults, SettingsView::Outside& outside)
        : m_defaults(defaults), m_outside(outside), m_key(keyOf(Keys::defaultDestination)),
          m_path(new DSLabel(QString(), DS::FontToken::body, DS::ColorToken::secondaryText)),
          m_choose(secondaryButton(localized("Choose…"))), m_clear(secondaryButton(localized("Clear"))) {
        m_path->setMiddleElision(1);
        // With the Ignored policy the label asks for no width of its own. It gets what the buttons
        // leave over, and a long path is shortened in the middle instead of pushing them out of
        // the row.
        m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_path->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The captions "Choose…" and "Clear" do not say what they act on, so a screen reader gets
        // the whole phrase.
        m_choose->setAccessibleName(localized("Choose Default Export Folder"));
        m_clear->setAccessibleName(localized("Clear Default Export Folder"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(m_path, 1, Qt::AlignVCenter);
        layout->addWidget(m_choose, 0, Qt::AlignVCenter);
        layout->addWidget(m_clear, 0, Qt::AlignVCenter);
        connect(m_choose, &QPushButton::clicked, this, [this] { choose(); });
        // An empty string stands for "Ask each time". The click only writes the setting; the row
        // redraws when changed() comes back.
        connect(m_clear, &QPushButton::clicked, this, [this] { m_defaults.setValue(m_key, QString()); });
        // The single path to a redraw, whether the change came from this row's buttons or from
        // elsewhere.
        connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& changed) {
            if (changed == m_key)
                refresh();
        });
        // The signal reports later changes only, so the value already stored is shown by hand
        // once.
        refresh();
    }

private:
    // Opens the chooser at the stored folder, or at the home folder when none is stored. The
    // dialog and the refusal message are passed as callbacks, so chooseFolderOutsideApps() holds
    // the rule and this row only supplies the window. Cancelling leaves the setting as it was.
    void choose() {
        // Calling an empty std::function throws, so without a chooser the button does nothing. The
        // refusal callback below is guarded for the same reason.
        if (!m_outside.chooseFolder)
            return;
        // Taken from the setting and not from the label, whose text is abbreviated and may read
        // "Ask each time".
        const QString stored = m_defaults.stringValue(m_key);
        // New projects export here: a folder inside an app would have the export write into
        // the app it packages, which it refuses, so the chooser refuses it first.
        const std::optional<QString> folder = platform::ChooserFolder::chooseFolderOutsideApps(
            stored.isEmpty() ? platform::UserFolders::home() : stored,
            [this](const QString& start) { return m_outside.chooseFolder(window(), start); },
            [this](const QString& message, const QString& informativeText) {
                if (m_outside.refuseFolder)
                    m_outside.refuseFolder(window(), message, informativeText);
            });
        // Stored in full; only the row shortens it.
        if (folder && !folder->isEmpty())
            m_defaults.setValue(m_key, *folder);
    }

    // Brings the whole row in line with the setting: an empty value reads "Ask each time" and
    // hides Clear, as there is nothing to clear; a stored folder shows its shortened path with
    // Clear beside it.
    void refresh() {
        const QString stored = m_defaults.stringValue(m_key);
        m_path->setFullText(stored.isEmpty() ? localized("Ask each time")
                                             : platform::abbreviatedPath(stored));
        // The painted text may be cut in the middle, so the screen reader is given the text before
        // that cut.
        m_path->setAccessibleName(m_path->fullText());
        m_clear->setVisible(!stored.isEmpty());
    }

    UserDefaults& m_defaults;
    // Refers to the SettingsView's member, not to a copy.
    SettingsView::Outside& m_outside;
    const QString m_key;
    DSLabel* m_path;
    DSButton* m_choose;
    DSButton* m_clear;
};

// Fills the General tab with the project defaults above the update controls. updatePreferences may
// be null; the Updates section then begins with the version row.
QWidget* generalPane(UserDefaults& defaults, TemplateLibrary& templates, AppUpdater& updater,
                     QWidget* updatePreferences, SettingsView::Outside& outside) {
    auto* content = new QWidget;
    auto* defaultsSection = new FormSection(QString(), content);

    auto* appearance = picker(defaults, Keys::appearance, localized("Appearance"), appearanceOptions());
    defaultsSection->addRow(localized("Appearance"), appearance);

    auto* templatePicker = picker(defaults, Keys::defaultTemplate, localized("New projects start with"),
                                  templateOptions(templates));
    // The options are a snapshot of the library, so they are rebuilt when the user's templates
    // change. The connection ends with the picker, its context object.
    QObject::connect(
        &templates, &TemplateLibrary::userTemplatesChanged, templatePicker,
        [templatePicker, &templates] { templatePicker->setOptions(templateOptions(templates)); });
    defaultsSection->addRow(localized("New projects start with"), templatePicker);

    // The path label claims no width, so the row needs the form's spare width for the path to be
    // readable.
    defaultsSection->addRow(localized("Default export folder"), new DestinationRow(defaults, outside))
        ->expandControl();

    auto* compression =
        picker(defaults, Keys::defaultCompression, localized("Default compression"), compressionOptions());
    defaultsSection->addRow(localized("Default compression"), compression);

    auto* updates = new FormSection(localized("Updates"), content);
    // Its two switches are rows of their own, lined up with the form's.
    if (updatePreferences)
        updates->addRow(updatePreferences);
    auto* version = new DSLabel(AppVersion::display(), DS::FontToken::body, DS::ColorToken::secondaryText);
    version->setSelectable(true);
    auto* checkNow = secondaryButton(localized("Check Now"));
    // Shared by the first fill and the signal, so button, tooltip and description stay in step.
    // The button is captured as a pointer by value because the lambda outlives this function's
    // locals.
    const auto updateCheckNow = [&updater, checkNow] {
        checkNow->setEnabled(updater.canCheckForUpdates());
        // A build without an update feed can never check: say why where the button is.
        const QString why = updater.canCheckForUpdates() ? QString() : updater.unavailableReason();
        checkNow->setToolTip(why);
        checkNow->setAccessibleDescription(why);
    };
    // Run once by hand, because the signal only tells of changes from now on.
    updateCheckNow();
    QObject::connect(&updater, &AppUpdater::canCheckForUpdatesChanged, checkNow, updateCheckNow);
    QObject::connect(checkNow, &QPushButton::clicked, &updater, [&updater] { updater.checkForUpdates(); });
    updates->addRow(localized("Version"), line({version, checkNow}));

    auto* lastChecked = new DSLabel(QString(), DS::FontToken::body, DS::ColorToken::secondaryText);
    FormRow* lastCheckedRow = updates->addRow(localized("Last checked"), lastChecked);
    // The row is hidden while there has been no check. The early return then leaves the label's
    // text alone, since nobody sees it, and the next date overwrites it.
    const auto updateLastChecked = [&updater, lastChecked, lastCheckedRow] {
        const std::optional<QDateTime> date = updater.lastCheck();
        lastCheckedRow->setVisible(date.has_value());
        if (!date)
            return;
        // abbreviatedDateTime() prints the date and time as the value holds them, without
        // converting zones, so the conversion comes first: 23:40 UTC on December 16 becomes 5:40
        // AM on December 17 at UTC+6.
        lastChecked->setFullText(abbreviatedDateTime(date->toLocalTime()));
    };
    updateLastChecked();
    QObject::connect(&updater, &AppUpdater::lastCheckChanged, lastChecked, updateLastChecked);

    return pane(content, {defaultsSection, updates});
}

QWidget* canvasPane(UserDefaults& defaults) {
    auto* content = new QWidget;
    auto* section = new FormSection(QString(), content);
    // The text is given twice: once as the row's label and once as the switch's accessible name,
    // as the switch carries no text of its own.
    section->addRow(localized("Show grid"),
                    boundSwitch(defaults, Keys::canvasShowGrid, localized("Show grid")));
    section->addRow(localized("Snap to grid and smart guides"),
                    boundSwitch(defaults, Keys::canvasSnapping, localized("Snap to grid and smart guides")));
    auto* gridSize = picker(defaults, Keys::canvasGridSize, localized("Grid size"), gridSizeOptions());
    section->addRow(localized("Grid size"), gridSize);
    section->addRow(QString(), note(localized("Hold Ctrl while dragging to move freely without snapping. "
                                              "Hold Shift to keep proportions when resizing.")));
    return pane(content, {section});
}

// The Signing tab lists the identities each time it is shown; the picker keeps the stored
// identity, shown or not, until the user picks another.
class SigningPane : public QWidget {
public:
    // The picker starts with "None" alone, because listing identities is left to the worker that
    // showEvent() starts. Until it answers, a stored identity has no matching option.
    SigningPane(UserDefaults& defaults, SettingsView::Outside& outside)
        : m_outside(outside), m_identity(picker(defaults, Keys::defaultSigningIdentity,
                                                localized("Signing identity"), identityOptions({}))) {
        auto* section = new FormSection(QString(), this);
        section->addRow(localized("Signing identity"), m_identity);

        const QString profileKey = keyOf(Keys::notaryKeychainProfile);
        // Filled before textChanged is connected, so opening the tab does not write the profile
        // back.
        auto* profile = new QLineEdit(defaults.stringValue(profileKey));
        profile->setPlaceholderText(localized("Set up in Signing & Notarization"));
        profile->setAccessibleName(localized("Notary profile"));
        profile->setMinimumWidth(220);
        // Stored as the field reads, typed or set by a screen reader, unchecked: the credentials
        // sheet is where a profile is tested. The setting's own changes show without a write back.
        connect(profile, &QLineEdit::textChanged, this,
                [&defaults, profileKey](const QString& text) { defaults.setValue(profileKey, text); });
        // Typing "ab" stores "ab" and this slot then runs for the field's own write. The texts are
        // equal, so setText() is skipped; calling it would move the cursor to the end while the
        // user edits in the middle.
        connect(&defaults, &UserDefaults::changed, profile,
                [&defaults, profileKey, profile](const QString& changed) {
                    const QString stored = defaults.stringValue(profileKey);
                    if (changed == profileKey && profile->text() != stored) {
                        const QSignalBlocker quiet(profile);
                        profile->setText(stored);
                    }
                });
        section->addRow(localized("Notary profile"), profile);
        section->addRow(QString(),
                        note(localized("Vantle never signs your app. It signs and notarizes the DMG "
                                       "only when you click those buttons.")));

        // Laid out without pane(), so this tab does not scroll and its rows have to fit the
        // window's fixed height.
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(kPanePadding, kPanePadding, kPanePadding, kPanePadding);
        column->addWidget(section);
        column->addStretch(1);
    }

    // Touches only the pane's own token. The tabs are deleted by the QWidget base destructor,
    // after SettingsView's members have gone, so m_outside must not be used here.
    ~SigningPane() override { m_listing.cancel(); }

protected:
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Only the application's own showing, such as a switch to this tab, starts a
    // listing.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (!event->spontaneous())
            listIdentities();
    }

    // Leaving the tab stops the listing, with the same test for spontaneous events as in
    // showEvent(). The generation stays as it is, so a result already posted to the GUI thread is
    // still taken.
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        if (!event->spontaneous())
            m_listing.cancel();
    }

private:
    // Runs the listing on a pool thread, since it may take a while, and passes the result to the
    // picker on the GUI thread. Two guards keep out stale results: the token stops a listing that
    // is still working, and the generation rejects one that was posted before the token was
    // cancelled.
    void listIdentities() {
        m_listing.cancel();
        if (!m_outside.listIdentities)
            return;
        // The previous token stays cancelled, so each listing needs a new one or its result would
        // be dropped at once.
        m_listing = CancellationToken();
        const quint64 generation = ++m_generation;
        // The worker gets copies of the function, the token and the number, so it reads no member
        // from its own thread. The pane is held by QPointer because it may be deleted while the
        // listing runs.
        QThreadPool::globalInstance()->start([list = m_outside.listIdentities, cancellation = m_listing,
                                              pane = QPointer<SigningPane>(this), generation] {
            QList<SigningIdentity> identities = list(cancellation);
            if (cancellation.isCancelled())
                return;
            platform::postToGUIThread(pane,
                                      [identities = std::move(identities), generation](SigningPane& view) {
                                          // A listing started by a later showing has taken over.
                                          if (generation == view.m_generation)
                                              view.m_identity->setOptions(identityOptions(identities));
                                      });
        });
    }

    SettingsView::Outside& m_outside;
    SettingPicker* m_identity;
    // The newest listing's token. It is also cancelled before the first listing and after a
    // finished one, where there is nothing to stop.
    CancellationToken m_listing;
    // Goes up by one with each listing and is read and written on the GUI thread only. If listing
    // 1 is overtaken by listing 2, a late result 1 no longer matches and is ignored.
    quint64 m_generation = 0;
};

QWidget* advancedPane(UserDefaults& defaults, SettingsView::Outside& outside) {
    auto* content = new QWidget;
    auto* section = new FormSection(QString(), content);
    section->addRow(localized("Keep the work folder when an export fails"),
                    boundSwitch(defaults, Keys::keepWorkFolderOnFailure,
                                localized("Keep the work folder when an export fails")));
    section->addRow(QString(),
                    note(localized("For troubleshooting only. Disk images are always ejected; with this "
                                   "on, the temporary files of a failed export stay in the temporary "
                                   "folder.")));
    // Takes the function that gives the folder, not its path, so the folder is looked up on each
    // click. The inner lambda's reference leads to the Outside object itself and stays valid after
    // this helper has gone.
    const auto showButton = [&outside](const QString& name, QString (*folder)()) {
        auto* button = secondaryButton(localized("Show in Finder"));
        // Both buttons read "Show in Finder", so the accessible name is what tells them apart.
        button->setAccessibleName(name);
        QObject::connect(button, &QPushButton::clicked, button, [&outside, folder] {
            // The folder is made first if it is missing; what the file manager does is its own.
            if (outside.openFolder)
                outside.openFolder(folder());
        });
        return button;
    };
    section->addRow(localized("Export logs"), showButton(localized("Show Export Logs"), &AppFolders::logs));
    section->addRow(localized("Templates and assets"),
                    showButton(localized("Show Templates and Assets"), &AppFolders::support));
    return pane(content, {section});
}

} // namespace

// listIdentities is called on a pool thread and must not touch widgets; the other functions are
// called on the GUI thread from button clicks.
SettingsView::Outside SettingsView::Outside::standard() {
    Outside outside;
    outside.listIdentities = [](const CancellationToken& cancellation) {
        // A listing that failed shows only "None", without a message.
        return CodeSigning::identities(cancellation).identities;
    };
    outside.chooseFolder = [](QWidget* parent, const QString& start) -> std::optional<QString> {
        // Qt returns an empty string when the dialog is cancelled; it becomes nullopt, so callers
        // can tell a cancel from a folder.
        const QString folder =
            QFileDialog::getExistingDirectory(parent, localized("Choose Default Export Folder"), start);
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    };
    outside.refuseFolder = &DestinationFolderDialog::showRefusal;
    outside.openFolder = [](const QString& folder) {
        // fromLocalFile() treats the text as a path. Parsed as a URL, a folder name with "#" or
        // "%" would be misread.
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    return outside;
}

SettingsView::SettingsView(UserDefaults& defaults, TemplateLibrary& templates, AppUpdater& updater,
                           QWidget* updatePreferences, Outside outside, QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this)), m_outside(std::move(outside)) {
    setFixedSize(kSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    m_tabs->setDocumentMode(true);
    // The panes keep a reference, so they get the member m_outside; the parameter has been moved
    // from and ends with the constructor.
    m_tabs->addTab(generalPane(defaults, templates, updater, updatePreferences, m_outside),
                   localized("General"));
    m_tabs->addTab(canvasPane(defaults), localized("Canvas"));
    m_tabs->addTab(new SigningPane(defaults, m_outside), localized("Signing"));
    m_tabs->addTab(advancedPane(defaults, m_outside), localized("Advanced"));
    // The tabs and the scrolling panes take the keyboard focus: a screen reader names each stop.
    m_tabs->setAccessibleName(localized("Settings"));
    // Runs after the last addTab(), so that each page gets its own tab's title as its name.
    for (int index = 0; index < m_tabs->count(); ++index)
        m_tabs->widget(index)->setAccessibleName(m_tabs->tabText(index));
    // The symbols are matched to the tabs by index, 0 being General and 3 Advanced. A tab added or
    // moved needs the same change in this list, which must have an entry for each index the loop
    // reaches.
    const auto paintIcons = [this] {
        const char* symbols[] = {"gearshape", "square.dashed", "checkmark.seal", "wrench.and.screwdriver"};
        for (int index = 0; index < m_tabs->count(); ++index)
            m_tabs->setTabIcon(index,
                               QIcon(Symbols::pixmap(QString::fromLatin1(symbols[index]), 16,
                                                     DS::Palette::secondaryText(), devicePixelRatioF())));
    };
    paintIcons();
    // The icons are pixmaps painted in a fixed colour, so they are drawn again when the appearance
    // changes.
    connect(&Appearance::instance(), &Appearance::changed, this, paintIcons);
}

} // namespace vantle
