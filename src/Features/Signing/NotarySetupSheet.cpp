#include "Features/Signing/NotarySetupSheet.h"

#include "Components/FormSection.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "DesignSystem/ActivitySpinner.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSContainer.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/PageScroller.h"
#include "Features/Signing/NotarySetupState.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kWidth = 560;
constexpr int kPadding = 24;
constexpr int kFieldWidth = 300;
// Room for the window's title bar, which the screen's available height does not count.
constexpr int kTitleBarAllowance = 40;
// However small the screen, the form shows a few rows above the buttons.
constexpr int kMinimumFormHeight = 160;

// One line of the requirements list: a bullet and its text, which wraps.
QWidget* bullet(const QString& text) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new DSLabel(QStringLiteral("•"), DS::FontToken::callout, DS::ColorToken::primaryText), 0,
                    Qt::AlignTop);
    auto* label = new DSLabel(text, DS::FontToken::callout, DS::ColorToken::primaryText);
    label->setWordWrap(true);
    line->addWidget(label, 1, Qt::AlignTop);
    return row;
}

QLineEdit* field(const QString& name, QLineEdit::EchoMode echo = QLineEdit::Normal) {
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(name);
    edit->setAccessibleName(name);
    edit->setEchoMode(echo);
    edit->setMinimumWidth(kFieldWidth);
    return edit;
}

// The state follows the field's text as it stands, nothing trimmed, whoever put it there: typing,
// the key-file chooser, or a screen reader or voice control setting it through the
// accessibility interface, which emits no textEdited.
void bind(QLineEdit* edit, QString& value, NotarySetupSheet* sheet, const std::function<void()>& refresh) {
    edit->setText(value);
    QObject::connect(edit, &QLineEdit::textChanged, sheet, [&value, refresh](const QString& text) {
        value = text;
        refresh();
    });
}

} // namespace

void NotarySetupSheet::show(QWidget* parent, Done done) {
    auto* sheet = new NotarySetupSheet(platform::UserDefaults::standard(), std::move(done), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

NotarySetupSheet::ChooseKeyFile NotarySetupSheet::standardKeyFileChooser() {
    return [](QWidget* parent) -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(parent);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
}

std::function<int(const QWidget& window)> NotarySetupSheet::standardScreenHeight() {
    return [](const QWidget& window) {
        const QScreen* screen = window.screen();
        return screen ? screen->availableGeometry().height() : QWIDGETSIZE_MAX;
    };
}

NotarySetupSheet::NotarySetupSheet(platform::UserDefaults& defaults, Done done, QWidget* parent)
    : NotarySetupSheet(defaults, std::move(done), parent, Services{}) {}

NotarySetupSheet::NotarySetupSheet(platform::UserDefaults& defaults, Done done, QWidget* parent,
                                   Services services)
    : QDialog(parent), m_chooseKeyFile(std::move(services.chooseKeyFile)),
      m_screenHeight(std::move(services.screenHeight)),
      m_state(new NotarySetupState(defaults, std::move(services.store), std::move(services.validate), this)),
      m_existing(field(localized("Profile name"))), m_use(secondaryButton(localized("Use"))),
      m_name(field(localized("Profile name"))), m_appleID(field(localized("Apple ID"))),
      m_teamID(field(localized("Team ID"))),
      m_password(field(localized("App-specific password"), QLineEdit::Password)),
      m_keyPath(field(localized("Key file (.p8)"))), m_keyID(field(localized("Key ID"))),
      m_issuer(field(localized("Issuer ID (team keys)"))),
      m_error(new DSLabel(QString(), DS::FontToken::callout, DS::ColorToken::danger)),
      m_spinner(new ActivitySpinner(12)),
      m_checking(new DSLabel(localized("Checking with Apple…"), DS::FontToken::callout,
                             DS::ColorToken::primaryText)),
      m_cancel(secondaryButton(localized("Cancel"))), m_save(primaryButton(localized("Save Credentials"))) {
    setWindowTitle(localized("Set Up Notarization"));
    m_state->setAdopted([done = std::move(done)] {
        if (done)
            done(true);
    });
    // Both sections have a "Profile name" field: a screen reader tells them apart.
    m_existing->setAccessibleName(localized("Existing profile name"));
    m_error->setObjectName(QStringLiteral("error"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);

    // The form scrolls under buttons that stay put: with an error showing, the sheet is taller
    // than a 700-point screen would give it.
    auto* sheetRows = new QVBoxLayout(this);
    sheetRows->setContentsMargins(0, 0, 0, 0);
    sheetRows->setSpacing(0);
    m_form = new QWidget;
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(kPadding, kPadding, kPadding, 0);
    column->setSpacing(16);
    column->addWidget(
        new DSLabel(localized("Set Up Notarization"), DS::FontToken::title, DS::ColorToken::primaryText));

    auto* requirements = dsGroup(nullptr, 12);
    QVBoxLayout* needs = requirements->contentLayout();
    needs->setSpacing(6);
    needs->addWidget(
        new DSLabel(localized("You need"), DS::FontToken::bodyMedium, DS::ColorToken::primaryText));
    needs->addWidget(
        bullet(localized("A paid Apple Developer Program membership (Account Holder or Admin role for "
                         "Developer ID certificates).")));
    needs->addWidget(
        bullet(localized("A “Developer ID Application” certificate with its private key, exported as "
                         "a .p12 file (on a Mac: Xcode ▸ Settings ▸ Accounts ▸ Manage Certificates), "
                         "in ~/.local/share/Vantle/Identities.")));
    needs->addWidget(
        bullet(localized("An App Store Connect API key (appstoreconnect.apple.com ▸ Users and Access "
                         "▸ Integrations), or an app-specific password for your Apple ID "
                         "(account.apple.com ▸ Sign-In and Security).")));
    auto* note =
        new DSLabel(localized("The credentials are checked by Apple and saved in your notary profiles by "
                              "notarytool. Vantle only keeps the profile name."),
                    DS::FontToken::caption, DS::ColorToken::secondaryText);
    note->setWordWrap(true);
    needs->addWidget(note);
    column->addWidget(requirements);

    auto* existingSection = new FormSection(localized("Use an existing notary profile"));
    auto* existingRow = new QWidget;
    auto* existingLine = new QHBoxLayout(existingRow);
    existingLine->setContentsMargins(0, 0, 0, 0);
    existingLine->addWidget(m_existing, 1);
    existingLine->addWidget(m_use);
    existingSection->addRow(localized("Profile name"), existingRow)->expandControl();
    column->addWidget(existingSection);

    auto* newSection = new FormSection(localized("Or save new credentials"));
    newSection->addRow(localized("Profile name"), m_name);
    QStringList titles;
    for (NotarySetupMethod method : NotarySetupMethods::all())
        titles.append(NotarySetupMethods::title(method));
    m_method = new WheelSafePicker(titles, int(NotarySetupMethods::all().indexOf(m_state->method)),
                                   kFieldWidth, localized("Method"));
    newSection->addRow(localized("Method"), m_method);

    m_appleIDRows.append(newSection->addRow(localized("Apple ID"), m_appleID));
    m_appleIDRows.append(newSection->addRow(localized("Team ID"), m_teamID));
    m_appleIDRows.append(newSection->addRow(localized("App-specific password"), m_password));
    auto* unavailable = new DSLabel(NotarySetupState::appleIDUnavailable(), DS::FontToken::caption,
                                    DS::ColorToken::secondaryText);
    unavailable->setWordWrap(true);
    auto* unavailableRow = new FormRow(QString(), unavailable);
    newSection->addRow(unavailableRow);
    m_appleIDRows.append(unavailableRow);
    // The notary service cannot take an Apple ID here: nothing typed there could be used.
    for (QLineEdit* edit : {m_appleID, m_teamID, m_password})
        edit->setEnabled(false);
    m_appleID->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhEmailCharactersOnly);

    auto* keyRow = new QWidget;
    auto* keyLine = new QHBoxLayout(keyRow);
    keyLine->setContentsMargins(0, 0, 0, 0);
    keyLine->addWidget(m_keyPath, 1);
    auto* choose = secondaryButton(localized("Choose…"));
    keyLine->addWidget(choose);
    // As wide as the other fields, so the column of fields stays straight.
    keyRow->setFixedWidth(kFieldWidth);
    m_keyPath->setMinimumWidth(0);
    m_apiKeyRows.append(newSection->addRow(localized("Key file (.p8)"), keyRow));
    m_apiKeyRows.append(newSection->addRow(localized("Key ID"), m_keyID));
    m_apiKeyRows.append(newSection->addRow(localized("Issuer ID (team keys)"), m_issuer));
    column->addWidget(newSection);

    m_error->setWordWrap(true);
    m_error->setSelectable(true);
    column->addWidget(m_error);

    m_scroll = pageScroller(localized("Set Up Notarization"), m_form);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMinimumHeight(kMinimumFormHeight);
    // The sheet's own background shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_form->setAutoFillBackground(false);
    sheetRows->addWidget(m_scroll, 1);

    m_footer = new QWidget;
    auto* buttons = new QHBoxLayout(m_footer);
    buttons->setContentsMargins(kPadding, 16, kPadding, kPadding);
    buttons->setSpacing(8);
    buttons->addWidget(m_spinner, 0, Qt::AlignVCenter);
    buttons->addWidget(m_checking, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    sheetRows->addWidget(m_footer);

    const auto update = [this] { refresh(); };
    bind(m_existing, m_state->existing, this, update);
    bind(m_name, m_state->name, this, update);
    bind(m_appleID, m_state->appleID, this, update);
    bind(m_teamID, m_state->teamID, this, update);
    bind(m_password, m_state->password, this, update);
    bind(m_keyPath, m_state->keyPath, this, update);
    bind(m_keyID, m_state->keyID, this, update);
    bind(m_issuer, m_state->issuer, this, update);

    // Escape goes to reject() through QDialog; Return must not start a save of half-typed values.
    m_save->setAutoDefault(false);
    m_use->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    choose->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &NotarySetupSheet::reject);
    connect(m_save, &QPushButton::clicked, m_state, &NotarySetupState::save);
    connect(m_use, &QPushButton::clicked, m_state, &NotarySetupState::useExisting);
    connect(choose, &QPushButton::clicked, this, &NotarySetupSheet::chooseKeyFile);
    connect(m_method, &WheelSafePicker::chosen, this, &NotarySetupSheet::methodChosen);
    connect(m_state, &NotarySetupState::changed, this, &NotarySetupSheet::refresh);
    connect(m_state, &NotarySetupState::succeeded, this, [this] {
        m_password->clear();
        accept();
    });
    refresh();
}

NotarySetupSheet::~NotarySetupSheet() = default;

void NotarySetupSheet::reject() {
    m_state->leave();
    QDialog::reject();
}

void NotarySetupSheet::methodChosen(int index) {
    const QList<NotarySetupMethod> methods = NotarySetupMethods::all();
    if (index < 0 || index >= methods.size())
        return;
    m_state->method = methods[index];
    refresh();
}

void NotarySetupSheet::chooseKeyFile() {
    if (!m_chooseKeyFile)
        return;
    if (const std::optional<QString> path = m_chooseKeyFile(this))
        m_keyPath->setText(*path);
}

void NotarySetupSheet::refresh() {
    const bool appleID = m_state->method == NotarySetupMethod::appleID;
    for (FormRow* row : m_appleIDRows)
        row->setVisible(appleID);
    for (FormRow* row : m_apiKeyRows)
        row->setVisible(!appleID);
    // A long path shows its end (the file name); the whole of it on hovering.
    m_keyPath->setToolTip(m_state->keyPath);
    m_use->setEnabled(m_state->canUse());
    m_save->setEnabled(m_state->canSave());
    m_spinner->setVisible(m_state->working());
    m_checking->setVisible(m_state->working());
    const QString error = m_state->error().value_or(QString());
    const bool newError = error != m_error->fullText();
    m_error->setVisible(m_state->error().has_value());
    m_error->setFullText(error);
    fitHeight();
    // A new error may sit below the fold: the form scrolls to it.
    if (newError && !error.isEmpty())
        m_scroll->ensureWidgetVisible(m_error);
}

int NotarySetupSheet::naturalHeight() const {
    // The wrapped lines need their height at the sheet's fixed width, which adjustSize() alone
    // does not ask for: rows would be squeezed under a long error.
    QLayout* form = m_form->layout();
    form->activate();
    const int formHeight = std::max(form->totalMinimumSize().height(), form->totalHeightForWidth(kWidth));
    return formHeight + m_footer->sizeHint().height();
}

int NotarySetupSheet::roomOnScreen() const {
    if (!m_screenHeight)
        return QWIDGETSIZE_MAX;
    // A sheet opens on the screen of the window it belongs to.
    const QWidget& over = parentWidget() ? *parentWidget()->window() : static_cast<const QWidget&>(*this);
    return m_screenHeight(over) - kTitleBarAllowance;
}

void NotarySetupSheet::fitHeight() {
    const int natural = std::max(naturalHeight(), minimumSizeHint().height());
    setMaximumHeight(natural);
    resize(kWidth, std::max(std::min(natural, roomOnScreen()), minimumSizeHint().height()));
    // The rows take their places now, so that scrolling to the error finds it where it is.
    layout()->activate();
    m_form->layout()->activate();
}

} // namespace vantle
