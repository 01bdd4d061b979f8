#include "Features/Setup/SetupWizard.h"

#include "Components/ActionTile.h"
#include "Components/AppGlyph.h"
#include "Components/ChecklistView.h"
#include "Components/DesignThumbnail.h"
#include "Components/DestinationFolderDialog.h"
#include "Components/FormSection.h"
#include "Components/LinkButton.h"
#include "Components/SettingPicker.h"
#include "DesignSystem/ActivitySpinner.h"
#include "DesignSystem/AppearanceSetting.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSContainer.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/ReducedMotion.h"
#include "DesignSystem/SymbolView.h"
#include "DesignSystem/Typo.h"
#include "Features/Setup/EnvironmentCheckRuns.h"
#include "Features/Setup/SetupStepIndicator.h"
#include "Models/DesignTemplate.h"
#include "Persistence/TemplateLibrary.h"
#include "Platform/AbbreviatedPath.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantle {

namespace {

namespace Keys = platform::UserDefaultKeys;

constexpr int kStepAnimationMilliseconds = 220;

QString key(const char* name) {
    return QString::fromLatin1(name);
}

QWidget* header(const QString& title, const QString& subtitle) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new DSLabel(title, DS::FontToken::title, DS::ColorToken::primaryText));
    auto* detail = new DSLabel(subtitle, DS::FontToken::body, DS::ColorToken::secondaryText);
    detail->setWordWrap(true);
    column->addWidget(detail);
    return box;
}

QWidget* feature(const QString& symbol, const QString& title, const QString& text) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* glyph = new SymbolView(symbol, 17, DS::ColorToken::accent);
    glyph->setFrameWidth(28);
    line->addWidget(glyph, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(new DSLabel(title, DS::FontToken::bodyMedium, DS::ColorToken::primaryText));
    auto* body = new DSLabel(text, DS::FontToken::callout, DS::ColorToken::secondaryText);
    body->setWordWrap(true);
    words->addWidget(body);
    line->addLayout(words, 1);
    return row;
}

// The step's content: centred for the first and last steps, leading for the others.
QVBoxLayout* stepColumn(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(40, 36, 40, 0);
    column->setSpacing(16);
    return column;
}

} // namespace

SetupWizard::Outside SetupWizard::Outside::standard() {
    Outside outside;
    outside.chooseFolder = [](QWidget* parent, const std::optional<QString>& current) {
        return DestinationFolderDialog::choose(parent, current);
    };
    outside.probes = EnvironmentChecks::Probes::standard();
    return outside;
}

SetupWizard::SetupWizard(TemplateLibrary& templates, platform::UserDefaults& defaults, Outside outside,
                         QWidget* parent)
    : QWidget(parent), m_templates(templates), m_defaults(defaults), m_outside(std::move(outside)),
      m_runs(new EnvironmentCheckRuns(m_outside.probes, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(makeWelcome());
    m_pages->addWidget(makePreferences());
    m_pages->addWidget(makeSigning());
    m_pages->addWidget(makeDone());
    column->addWidget(m_pages, 1);
    // A hairline across the wizard between the step and the footer.
    column->addWidget(new Divider);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 12, 24, 12);
    footer->setSpacing(8);
    m_indicator = new SetupStepIndicator(this);
    footer->addWidget(m_indicator, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    m_secondary = vantle::secondaryButton(QString(), this);
    m_primary = vantle::primaryButton(QString(), this);
    footer->addWidget(m_secondary);
    footer->addWidget(m_primary);
    column->addLayout(footer);

    connect(m_secondary, &DSButton::clicked, this, [this] {
        if (m_step == SetupStep::welcome)
            Q_EMIT finished(Exit::close);
        else
            goBack();
    });
    connect(m_primary, &DSButton::clicked, this, [this] {
        if (m_step == SetupStep::done)
            Q_EMIT finished(Exit::close);
        else
            goForward();
    });
    // Return presses the primary button on every step, wherever the focus is in the wizard.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, m_primary, &DSButton::click);
    }

    connect(m_runs, &EnvironmentCheckRuns::changed, this, &SetupWizard::refreshChecks);
    connect(&m_templates, &TemplateLibrary::userTemplatesChanged, this, [this] {
        refreshTemplateOptions();
        refreshPreview();
    });
    connect(&m_defaults, &platform::UserDefaults::changed, this, [this](const QString& changed) {
        if (changed == key(Keys::defaultDestination))
            refreshFolder();
        else if (changed == key(Keys::defaultTemplate))
            refreshPreview();
        else if (changed == key(Keys::notaryKeychainProfile))
            refreshChecks();
    });

    refreshTemplateOptions();
    refreshFolder();
    refreshPreview();
    refreshChecks();
    setStep(SetupStep::welcome);
}

SetupWizard::~SetupWizard() = default;

QWidget* SetupWizard::makeWelcome() {
    auto* page = new QWidget;
    QVBoxLayout* column = stepColumn(page);
    auto* glyph = new AppGlyph(96);
    glyph->setFixedSize(96, 96);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(
        new DSLabel(localized("Welcome to Vantle"), DS::FontToken::display, DS::ColorToken::primaryText), 0,
        Qt::AlignHCenter);
    auto* motto = new DSLabel(localized("Design. Package. Distribute."), DS::FontToken::body,
                              DS::ColorToken::secondaryText);
    QFont mottoFont = motto->font();
    mottoFont.setPixelSize(15);
    motto->setFont(mottoFont);
    titles->addWidget(motto, 0, Qt::AlignHCenter);
    column->addLayout(titles);

    auto* features = new QWidget;
    auto* rows = new QVBoxLayout(features);
    rows->setContentsMargins(0, 8, 0, 0);
    rows->setSpacing(12);
    rows->addWidget(feature(QStringLiteral("paintbrush.pointed"), localized("Design the installer window"),
                            localized("Background, text and arrows, and where the app and the Applications "
                                      "link sit — exactly as Finder will show them.")));
    rows->addWidget(
        feature(QStringLiteral("externaldrive"), localized("Build the DMG"),
                localized("Uses Vantle’s own disk-image tools, then mounts the result to check it. "
                          "Your app is only copied, never changed.")));
    rows->addWidget(feature(QStringLiteral("checkmark.seal"), localized("Sign and notarize"),
                            localized("Prepare the DMG for downloads from your website, so Gatekeeper lets "
                                      "people open it.")));
    column->addWidget(features);
    column->addStretch(1);
    return page;
}

QWidget* SetupWizard::makePreferences() {
    auto* page = new QWidget;
    QVBoxLayout* column = stepColumn(page);
    column->addWidget(
        header(localized("Your Preferences"), localized("You can change these later in Settings.")));

    auto* form = new FormSection(QString());
    m_appearance = new SettingPicker(m_defaults, key(Keys::appearance), localized("Appearance"));
    QList<SettingPicker::Option> appearances;
    for (const AppearanceSetting setting : allCases<AppearanceSetting>())
        appearances << SettingPicker::Option{title(setting), rawValue(setting)};
    m_appearance->setOptions(appearances);
    form->addRow(localized("Appearance"), m_appearance);
    m_template = new SettingPicker(m_defaults, key(Keys::defaultTemplate), localized("Default style"));
    form->addRow(localized("Default style"), m_template);
    // One width for both, as in Settings: their edges line up, and a long style name is cut short
    // in the closed picker (its list shows it whole) rather than pushing the row apart.
    for (SettingPicker* picker : {m_appearance, m_template})
        picker->setFixedWidth(SettingPicker::kFormWidth);

    auto* folderRow = new QWidget;
    auto* folderLine = new QHBoxLayout(folderRow);
    folderLine->setContentsMargins(0, 0, 0, 0);
    folderLine->setSpacing(8);
    m_folder = new DSLabel(QString(), DS::FontToken::body, DS::ColorToken::secondaryText);
    m_folder->setMiddleElision(1);
    m_folder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_folder->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_chooseFolder = vantle::secondaryButton(localized("Choose…"));
    m_chooseFolder->setAccessibleDescription(localized("Export folder"));
    folderLine->addWidget(m_folder, 1);
    folderLine->addWidget(m_chooseFolder);
    form->addRow(localized("Export folder"), folderRow)->expandControl();
    connect(m_chooseFolder, &DSButton::clicked, this, &SetupWizard::chooseFolder);
    column->addWidget(form);

    if (m_outside.updatePreferences) {
        if (QWidget* updates = m_outside.updatePreferences(nullptr)) {
            auto* group = new FormSection(QString());
            group->addRow(updates);
            column->addWidget(group);
        }
    }

    m_previewRow = new QWidget;
    auto* previewLine = new QHBoxLayout(m_previewRow);
    previewLine->setContentsMargins(8, 0, 8, 0);
    previewLine->setSpacing(12);
    m_preview = new DesignThumbnail(DMGProject(), 8);
    m_preview->setFixedWidth(180);
    previewLine->addWidget(m_preview, 0, Qt::AlignTop);
    m_previewSummary = new DSLabel(QString(), DS::FontToken::callout, DS::ColorToken::secondaryText);
    m_previewSummary->setWordWrap(true);
    previewLine->addWidget(m_previewSummary, 1, Qt::AlignTop);
    column->addWidget(m_previewRow);
    column->addStretch(1);
    return page;
}

QWidget* SetupWizard::makeSigning() {
    auto* page = new QWidget;
    QVBoxLayout* column = stepColumn(page);
    column->addWidget(
        header(localized("Ready for Web Distribution?"),
               localized("Needed only for DMGs you put on a website. You can make DMGs without any "
                         "of this.")));

    m_checking = new QWidget;
    auto* checkingLine = new QHBoxLayout(m_checking);
    checkingLine->setContentsMargins(0, 0, 0, 0);
    checkingLine->setSpacing(8);
    checkingLine->addWidget(new ActivitySpinner(12), 0, Qt::AlignVCenter);
    checkingLine->addWidget(new DSLabel(localized("Checking this computer…"), DS::FontToken::body,
                                        DS::ColorToken::secondaryText));
    checkingLine->addStretch(1);
    column->addWidget(m_checking);

    m_results = new QWidget;
    auto* results = new QVBoxLayout(m_results);
    results->setContentsMargins(0, 0, 0, 0);
    results->setSpacing(12);
    m_checklist = new ChecklistView;
    results->addWidget(dsGroup(m_checklist, 16));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_setUpNotarization = vantle::secondaryButton(localized("Set Up Notarization…"));
    m_checkAgain = vantle::secondaryButton(localized("Check Again"));
    auto* about = new LinkButton(localized("About Developer ID"));
    about->setFont(DS::Typo::callout());
    buttons->addWidget(m_setUpNotarization);
    buttons->addWidget(m_checkAgain);
    buttons->addStretch(1);
    buttons->addWidget(about);
    results->addLayout(buttons);
    column->addWidget(m_results);
    column->addStretch(1);

    connect(m_setUpNotarization, &DSButton::clicked, this, &SetupWizard::setUpNotarization);
    connect(m_checkAgain, &DSButton::clicked, this, [this] { startChecks(true); });
    connect(about, &LinkButton::clicked, this, [this] {
        if (m_outside.openLink)
            m_outside.openLink(QString::fromLatin1(kDeveloperIDURL));
    });
    return page;
}

QWidget* SetupWizard::makeDone() {
    auto* page = new QWidget;
    QVBoxLayout* column = stepColumn(page);
    column->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 44, DS::ColorToken::success), 0,
                      Qt::AlignHCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(
        new DSLabel(localized("You’re All Set"), DS::FontToken::display, DS::ColorToken::primaryText), 0,
        Qt::AlignHCenter);
    auto* text = new DSLabel(localized("Start with Quick Create for a finished DMG in a few clicks, or open "
                                       "Creative Atelier to design every detail."),
                             DS::FontToken::body, DS::ColorToken::secondaryText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    titles->addWidget(text);
    column->addLayout(titles);

    auto* tiles = new QHBoxLayout;
    tiles->setContentsMargins(0, 8, 0, 0);
    tiles->setSpacing(12);
    m_quickCreate = new ActionTile(QStringLiteral("bolt"), localized("Quick Create"),
                                   localized("Pick a style and export"));
    m_newProject = new ActionTile(QStringLiteral("plus.square"), localized("New Project"),
                                  localized("Design an installer in Creative Atelier"));
    tiles->addWidget(m_quickCreate);
    tiles->addWidget(m_newProject);
    column->addLayout(tiles);
    column->addStretch(1);
    connect(m_quickCreate, &ActionTile::clicked, this, [this] { Q_EMIT finished(Exit::quickCreate); });
    connect(m_newProject, &ActionTile::clicked, this, [this] { Q_EMIT finished(Exit::newProject); });
    return page;
}

void SetupWizard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_checksStarted) {
        m_checksStarted = true;
        startChecks(false);
    }
}

void SetupWizard::setStep(SetupStep step) {
    const bool changed = step != m_step;
    m_step = step;
    m_pages->setCurrentIndex(int(step));
    m_indicator->setStep(step);
    m_secondary->setVisible(step != SetupStep::done);
    m_secondary->setLabel(step == SetupStep::welcome ? localized("Skip") : localized("Back"));
    m_primary->setLabel(step == SetupStep::done ? localized("Close") : localized("Continue"));
    if (!changed || ReducedMotion::instance().isReduced())
        return;
    // The new step fades in; the effect goes when it is done, so nothing is drawn through it later.
    QWidget* page = m_pages->currentWidget();
    auto* effect = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", page);
    fade->setDuration(kStepAnimationMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade, &QPropertyAnimation::finished, page,
            [page, effect = QPointer<QGraphicsOpacityEffect>(effect)] {
                if (effect && page->graphicsEffect() == effect)
                    page->setGraphicsEffect(nullptr);
            });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void SetupWizard::goForward() {
    if (const std::optional<SetupStep> next = nextStep(m_step))
        setStep(*next);
}

void SetupWizard::goBack() {
    if (const std::optional<SetupStep> previous = previousStep(m_step))
        setStep(*previous);
}

void SetupWizard::refreshTemplateOptions() {
    QList<SettingPicker::Option> options;
    for (const DesignTemplate& designTemplate : DesignTemplate::builtIn())
        options.append({designTemplate.name, designTemplate.id});
    for (const DesignTemplate& designTemplate : m_templates.userTemplates())
        options.append({designTemplate.name, designTemplate.id});
    m_template->setOptions(options);
}

QString SetupWizard::folderText(const QString& storedPath) {
    return storedPath.isEmpty() ? localized("Ask each time") : platform::abbreviatedPath(storedPath);
}

void SetupWizard::refreshFolder() {
    const QString stored = m_defaults.stringValue(key(Keys::defaultDestination));
    m_folder->setFullText(folderText(stored));
    m_folder->setToolTip(stored);
}

void SetupWizard::refreshPreview() {
    const std::optional<DesignTemplate> chosen =
        m_templates.findTemplate(m_defaults.stringValue(key(Keys::defaultTemplate)));
    m_previewRow->setVisible(chosen.has_value());
    if (!chosen)
        return;
    DMGProject project;
    chosen->apply(project);
    m_preview->setProject(project);
    m_previewSummary->setFullText(chosen->summary);
}

QString SetupWizard::storedProfile() const {
    return m_defaults.stringValue(key(Keys::notaryKeychainProfile));
}

void SetupWizard::startChecks(bool clearShown) {
    m_runs->start(storedProfile(),
                  clearShown ? EnvironmentCheckRuns::Shown::clear : EnvironmentCheckRuns::Shown::keep);
}

void SetupWizard::refreshChecks() {
    const std::optional<EnvironmentChecks>& checks = m_runs->checks();
    m_checking->setVisible(!checks);
    m_results->setVisible(checks.has_value());
    if (checks)
        m_checklist->setItems(checks->items(storedProfile(), m_runs->profileBeingChecked()));
}

void SetupWizard::chooseFolder() {
    if (!m_outside.chooseFolder)
        return;
    const QString stored = m_defaults.stringValue(key(Keys::defaultDestination));
    const std::optional<QString> chosen =
        m_outside.chooseFolder(window(), stored.isEmpty() ? std::nullopt : std::optional<QString>(stored));
    if (chosen && !chosen->isEmpty())
        m_defaults.setValue(key(Keys::defaultDestination), *chosen);
}

void SetupWizard::setUpNotarization() {
    if (!m_outside.showNotarySheet)
        return;
    // The sheet calls back only after a profile was stored or confirmed: then it is tested, with
    // the rows shown until the new answer comes.
    m_outside.showNotarySheet(window(), [wizard = QPointer<SetupWizard>(this)](bool) {
        if (wizard)
            wizard->startChecks(false);
    });
}

} // namespace vantle
