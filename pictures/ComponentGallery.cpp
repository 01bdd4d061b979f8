// Renders every component of the design system and the shared components, in the light and the
// dark appearance, into PNG files: <output>/light/*.png and <output>/dark/*.png.
//   vantle_gallery [output folder]   (default shots/design, in the current folder)

#include "Components/AppDropZone.h"
#include "Components/AppSummaryCard.h"
#include "Components/BuildProgressPanel.h"
#include "Components/BuildResultPanel.h"
#include "Components/ChecklistView.h"
#include "Components/DesignThumbnail.h"
#include "Components/ExportSessionSource.h"
#include "Components/FillSwatch.h"
#include "Components/FormSection.h"
#include "Components/InspectorControls/AlignmentGrid.h"
#include "Components/InspectorControls/ColorWell.h"
#include "Components/InspectorControls/CompactButton.h"
#include "Components/InspectorControls/GrowingTextField.h"
#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSection.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/InspectorStepper.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/InspectorControls/SegmentedPicker.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "Components/LogDisclosure.h"
#include "Components/PageHeader.h"
#include "Components/SaveTemplateSheet.h"
#include "Components/SettingPicker.h"
#include "Components/SignatureBadge.h"
#include "Components/TemplateCard.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSContainer.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/DotGrid.h"
#include "DesignSystem/HoverHighlight.h"
#include "DesignSystem/NumberText.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/SymbolView.h"
#include "DesignSystem/Symbols.h"
#include "DesignSystem/Typo.h"
#include "Persistence/TemplateLibrary.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

using namespace vantle;
using DS::ColorToken;
using DS::FontToken;

namespace {

// Builds pages of sample widgets, with a builder function for each page, and writes them to PNG
// files. main() runs the table of builders once per appearance; a builder returns a root widget
// without a parent, which save() sizes, shows and grabs before main() deletes it. The build panels
// read from sessions with a fixed state, which their builders hand back in a list so that they can
// be freed after the widgets. Both passes share one settings object, so what a builder stores
// there is still set for the pages that follow.
class FixedSession : public ExportSessionSource {
public:
    explicit FixedSession(ExportSessionState state) : m_state(std::move(state)) {}
    // Gives a copy of the same snapshot on every call, so a panel stays at the step and progress
    // it was built with, however long the page takes to settle.
    ExportSessionState state() const override { return m_state; }
    // Nothing runs behind a fixed state, so a cancel leaves it as it was.
    void cancel() override {}

private:
    ExportSessionState m_state;
};

// The label has no parent yet; the layout it is added to gives it one.
DSLabel* caption(const QString& text) {
    return new DSLabel(text, FontToken::sectionLabel, ColorToken::secondaryText);
}

// A page of the gallery: a surface with a column of labelled examples.
struct Sheet {
    // Not owned by the sheet, which is only a handle: the builder returns this widget and the
    // caller has to delete it. That lets the Sheet itself be a local that goes out of scope.
    QWidget* root;
    QVBoxLayout* column;
    explicit Sheet(int width) {
        root = dsPage(nullptr);
        // With the width settled here, save() has only the height left to find.
        root->setFixedWidth(width);
        // The cast holds only as long as dsPage() makes a DSContainer. New examples go into its
        // content layout, not straight onto the root.
        column = static_cast<DSContainer*>(root)->contentLayout();
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(12);
    }
    // Adding to the layout hands both widgets to the page, so deleting the root frees them and
    // builders need not keep their pointers.
    void add(const QString& label, QWidget* widget) {
        column->addWidget(caption(label));
        column->addWidget(widget);
    }
};

// Lines widgets up from the left at their own heights. The returned host has no parent and takes
// over the widgets, so it must be placed in a layout or deleted.
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 12) {
    auto* host = new QWidget;
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignTop);
    // Takes up the spare width at the right end; without it the widgets would be spread over the
    // whole row.
    layout->addStretch(1);
    return host;
}

QWidget* tokens() {
    Sheet sheet(760);
    auto* swatches = new QWidget;
    auto* grid = new QGridLayout(swatches);
    grid->setSpacing(6);
    // The names are typed by hand beside their tokens, so a new or renamed token has to be entered
    // here to show up rightly.
    const std::pair<const char*, ColorToken> colors[] = {{"stage", ColorToken::stage},
                                                         {"surface", ColorToken::surface},
                                                         {"raised", ColorToken::raised},
                                                         {"raisedHover", ColorToken::raisedHover},
                                                         {"field", ColorToken::field},
                                                         {"hairline", ColorToken::hairline},
                                                         {"border", ColorToken::border},
                                                         {"gridDot", ColorToken::gridDot},
                                                         {"primaryText", ColorToken::primaryText},
                                                         {"secondaryText", ColorToken::secondaryText},
                                                         {"tertiaryText", ColorToken::tertiaryText},
                                                         {"success", ColorToken::success},
                                                         {"warning", ColorToken::warning},
                                                         {"danger", ColorToken::danger},
                                                         {"info", ColorToken::info},
                                                         {"guide", ColorToken::guide},
                                                         {"accent", ColorToken::accent}};
    int index = 0;
    for (const auto& [name, token] : colors) {
        auto* chip = new QWidget;
        chip->setFixedSize(28, 20);
        // A plain child widget does not paint its background by itself; without this the palette
        // colour below would not be seen.
        chip->setAutoFillBackground(true);
        QPalette palette;
        // The colour is looked up once, while the page is built, so a chip would not follow a
        // later change of appearance. This is one reason why main() builds the pages anew for each
        // appearance.
        palette.setColor(QPalette::Window, DS::Palette::color(token));
        chip->setPalette(palette);
        // Four colours to a row, each taking two columns, the chip and then its name. Index 5,
        // hairline, lands in row 1 with its chip in column 2 and its name in column 3.
        grid->addWidget(chip, index / 4, (index % 4) * 2);
        grid->addWidget(new DSLabel(name, FontToken::caption, ColorToken::secondaryText), index / 4,
                        (index % 4) * 2 + 1);
        ++index;
    }
    sheet.add("PALETTE", dsCard(swatches, 12));

    auto* type = new QWidget;
    auto* typeColumn = new QVBoxLayout(type);
    typeColumn->setSpacing(4);
    // The sizes and weights are plain text and the font comes from the token alone. A token that
    // changes needs its text changed too, or the picture will contradict itself.
    const std::pair<const char*, FontToken> scale[] = {{"display 28 semibold", FontToken::display},
                                                       {"title 20 semibold", FontToken::title},
                                                       {"headline 13 semibold", FontToken::headline},
                                                       {"body 13", FontToken::body},
                                                       {"bodyMedium 13 medium", FontToken::bodyMedium},
                                                       {"callout 12", FontToken::callout},
                                                       {"caption 11", FontToken::caption},
                                                       {"captionMedium 11 medium", FontToken::captionMedium},
                                                       {"sectionLabel 11 semibold", FontToken::sectionLabel},
                                                       {"mono 11 — com.example.app", FontToken::mono},
                                                       {"numeric 12 — 1234567890", FontToken::numeric}};
    for (const auto& [text, token] : scale)
        typeColumn->addWidget(new DSLabel(text, token, ColorToken::primaryText));
    sheet.add("TYPE SCALE", dsCard(type, 12));

    auto* disabledPrimary = primaryButton("Export DMG");
    disabledPrimary->setEnabled(false);
    auto* disabledSecondary = secondaryButton("Choose App…");
    disabledSecondary->setEnabled(false);
    auto* pressed = primaryButton("Pressed");
    // Gives the pressed look without a click, and Qt emits neither pressed() nor clicked() for it.
    pressed->setDown(true);
    // An ampersand in a Qt button's text normally marks a shortcut letter and vanishes, so "Tom &
    // Jerry" shows whether the button draws it as a character.
    sheet.add("BUTTONS", row({primaryButton("Export DMG"), secondaryButton("Tom & Jerry"), pressed,
                              disabledPrimary, disabledSecondary}));

    auto* group = dsGroup(new DSLabel("dsGroup(padding: 8)", FontToken::body, ColorToken::primaryText), 8);
    auto* card = dsCard(new DSLabel("dsCard(padding: 12)", FontToken::body, ColorToken::primaryText), 12);
    auto* hovered = new QWidget;
    auto* hoveredLayout = new QHBoxLayout(hovered);
    hoveredLayout->setContentsMargins(10, 8, 10, 8);
    hoveredLayout->addWidget(
        new DSLabel("HoverHighlight (hovering)", FontToken::body, ColorToken::primaryText));
    HoverHighlight::install(hovered, 10);
    // No pointer is over the page, so the hover is brought about by a made-up enter event. The
    // highlight must be installed before it is sent, or there would be nothing to react to it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(hovered, &enter);
    sheet.add("CONTAINERS", row({group, card, hovered}));

    auto* symbols = new QWidget;
    auto* symbolGrid = new QGridLayout(symbols);
    symbolGrid->setHorizontalSpacing(16);
    index = 0;
    // Goes through the list the design system itself gives, so a symbol added there appears here
    // without a change.
    for (const QString& name : Symbols::knownSymbols()) {
        auto* cell = row({new SymbolView(name, 16, ColorToken::primaryText),
                          new DSLabel(name, FontToken::caption, ColorToken::secondaryText)},
                         6);
        // Three symbols to a row: index 7 goes to row 2, column 1.
        symbolGrid->addWidget(cell, index / 3, index % 3);
        ++index;
    }
    sheet.add("SYMBOLS", dsCard(symbols, 12));

    auto* dots = new DotGrid(16);
    dots->setFixedHeight(96);
    sheet.add("DOT GRID (16)", dots);
    return sheet.root;
}

// A made-up app for the summary card and the template cards. The long name and identifier strain
// the layouts, and the ampersand shows whether a label keeps it.
AppReference exampleApp() {
    AppReference app;
    app.path = "/Applications/Example Photo Editor & Friends.app";
    app.name = "Example Photo Editor & Friends";
    app.bundleIdentifier = "com.example.photo-editor.with.a.rather.long.identifier.indeed";
    app.version = "2.1";
    app.build = "345";
    app.byteSize = 183'400'000;
    return app;
}

// Starts from a signature that is present and verifies, then lets the callback change it, so a
// callback can also take a default back, as the one that clears verifies does. An empty
// std::function would throw when called; the plain signed case therefore passes a lambda that does
// nothing.
SignatureReport signedReport(std::function<void(SignatureReport&)> change) {
    SignatureReport report;
    report.isSigned = true;
    report.verifies = true;
    change(report);
    return report;
}

QWidget* headerAndApp() {
    Sheet sheet(760);
    sheet.add("PAGE HEADER",
              new PageHeader("Export", QString("Build a finished, compressed and verified DMG."),
                             primaryButton("Export DMG")));
    sheet.add("PAGE HEADER (no subtitle)",
              new PageHeader("Templates", std::nullopt, secondaryButton("Import…")));
    sheet.add("APP DROP ZONE",
              new AppDropZone("Drop your app here", "A finished .app bundle from Xcode", false));
    sheet.add("APP DROP ZONE (compact)", new AppDropZone("Drop an app", "or choose one", true));
    sheet.add("APP SUMMARY CARD (notarized, change offered)",
              new AppSummaryCard(exampleApp(), std::nullopt,
                                 signedReport([](SignatureReport& r) { r.ticketStapled = true; }), true));
    // Only the name is set and no signature report is passed, so the card has to do with default
    // values for the rest.
    AppReference bare;
    bare.name = "Bare";
    sheet.add("APP SUMMARY CARD (inspecting, no identifier, no size)",
              new AppSummaryCard(bare, std::nullopt, std::nullopt, false));
    // The first report is a default one. The others start as a verified signature and change at
    // most one field, so each badge shows what that field alone brings about.
    auto* badges = row({new SignatureBadge(SignatureReport()),
                        new SignatureBadge(signedReport([](SignatureReport& r) { r.verifies = false; })),
                        new SignatureBadge(signedReport([](SignatureReport& r) { r.ticketStapled = true; })),
                        new SignatureBadge(signedReport([](SignatureReport& r) {
                            r.authorities = {"Developer ID Application: Tolvane"};
                        })),
                        new SignatureBadge(signedReport([](SignatureReport& r) { r.isAdHoc = true; })),
                        new SignatureBadge(signedReport([](SignatureReport&) {}))},
                       8);
    sheet.add("SIGNATURE BADGES", badges);
    return sheet.root;
}

QWidget* thumbnails() {
    Sheet sheet(760);
    auto* solid = new FillSwatch(BackgroundFill::solid(RGBAColor::fromBytes(52, 120, 246)));
    auto* linear = new FillSwatch(
        BackgroundFill::linear(RGBAColor::fromBytes(255, 94, 58), RGBAColor::fromBytes(255, 149, 0), 45));
    auto* radial = new FillSwatch(
        BackgroundFill::radial(RGBAColor::fromBytes(255, 255, 255), RGBAColor::fromBytes(88, 86, 214)));
    // Written with components from 0 to 1 and the alpha last, where fromBytes() takes 0 to 255;
    // 0.5 is half transparent.
    auto* translucent = new FillSwatch(BackgroundFill::solid(RGBAColor{0.2, 0.8, 0.4, 0.5}));
    for (QWidget* swatch : {static_cast<QWidget*>(solid), static_cast<QWidget*>(linear),
                            static_cast<QWidget*>(radial), static_cast<QWidget*>(translucent)})
        swatch->setFixedSize(150, 90);
    sheet.add("FILL SWATCHES (solid, linear 45°, radial, alpha 0.5)",
              row({solid, linear, radial, translucent}));

    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(12);
    int index = 0;
    for (const DesignTemplate& designTemplate : DesignTemplate::builtIn()) {
        DMGProject project;
        designTemplate.apply(project);
        auto* thumbnail = new DesignThumbnail(project, 10);
        // Three thumbnails of 220 and two gaps of 12 make 684, which fits the 712 left of the
        // page's 760 after its margins of 24 on each side.
        thumbnail->setFixedSize(220, 150);
        layout->addWidget(thumbnail, index / 3, index % 3);
        ++index;
    }
    // The count in this caption is typed by hand, while the grid takes as many templates as
    // builtIn() returns.
    sheet.add("DESIGN THUMBNAILS (the six built-in templates, fitted into 220 × 150)", grid);
    return sheet.root;
}

QWidget* checklist() {
    Sheet sheet(560);
    // The items run through pass, warning, fail, info and skipped, with and without a note in the
    // last field. The final one carries markup: if the view took it for rich text, the title would
    // come out bold and the tag would be read as an image.
    const QList<CheckItem> items{
        {QUuid::createUuid(), "Code signature", CheckStatus::pass,
         "Valid. Nothing was changed after signing.", std::nullopt},
        {QUuid::createUuid(), "Certificate", CheckStatus::warning,
         "Apple Development: Jane Appleseed (AB12CD34EF)",
         QString("This certificate is for development or the App Store. Use Developer ID Application for web "
                 "distribution.")},
        {QUuid::createUuid(), "Hardened Runtime", CheckStatus::fail, "Not enabled.",
         QString("Notarization requires the Hardened Runtime. Turn it on under Signing & Capabilities in "
                 "Xcode.")},
        {QUuid::createUuid(), "Team ID", CheckStatus::info, "AB12CD34EF", std::nullopt},
        {QUuid::createUuid(), "Secure timestamp", CheckStatus::skipped, "None.",
         QString("Notarization requires a secure timestamp (codesign --timestamp).")},
        {QUuid::createUuid(), "<b>Title from a tool</b>", CheckStatus::info,
         "A very long detail line that a tool printed, which has to wrap over several lines without pushing "
         "the "
         "status symbol away from the top of its row, and <img src=\"/etc/hostname\"> stays text.",
         std::nullopt},
    };
    sheet.add("CHECKLIST VIEW", dsCard(new ChecklistView(items), 16));
    return sheet.root;
}

// A snapshot of a build in the middle of converting. The other session states start from a copy of
// it, so they keep its file name, plan and log unless they replace them; a change here shows in
// both the progress and the result pictures.
ExportSessionState runningState() {
    ExportSessionState state;
    state.fileName = "Example Photo Editor 2.1.dmg";
    // Set back from the present moment, so a time worked out from it starts at 83 seconds, or
    // 1:23, on whatever day the gallery runs.
    state.startedAt = QDateTime::currentDateTimeUtc().addSecs(-83);
    state.plannedSteps = QList<BuildStep>(kAllBuildSteps.begin(), kAllBuildSteps.end());
    state.plannedSteps.removeAll(BuildStep::mountTest);
    state.step = BuildStep::convert;
    // The current step and the completed ones are separate fields, kept consistent by hand:
    // convert is still running, so it is not listed here.
    state.completed = {BuildStep::prepare,     BuildStep::copyApp, BuildStep::background,
                       BuildStep::createImage, BuildStep::mount,   BuildStep::finderLayout,
                       BuildStep::detach};
    state.progress = 0.42;
    // The remainder keeps the day at one digit behind the fixed zero: i = 8 gives 09 and i = 9
    // starts again at 01. Thirty lines give the open log plenty to show.
    for (int i = 0; i < 30; ++i)
        state.log << QStringLiteral("[2025-01-0%1] hdiutil: converting chunk %2 of 64").arg(i % 9 + 1).arg(i);
    return state;
}

// Adds its sessions to the caller's list, because the panels are given plain pointers. The caller
// must keep the sessions alive until the page is deleted and free them afterwards.
QWidget* progress(QList<ExportSessionSource*>& sessions) {
    Sheet sheet(640);
    auto* session = new FixedSession(runningState());
    sessions << session;
    auto* panel = new BuildProgressPanel(session);
    // Opened before the page is returned, so save() measures the height with the log unfolded.
    panel->log()->setOpen(true);
    sheet.add("BUILD PROGRESS PANEL (step with progress, log open)", panel);
    // Starts as the running state, then drops what a build at its first step cannot have yet:
    // completed steps, progress and log lines.
    ExportSessionState preview = runningState();
    preview.purpose = ExportSessionState::Purpose::finderPreview;
    preview.step = BuildStep::prepare;
    preview.completed.clear();
    // Leaves the progress without a value, which is not the same as 0: the step reports none.
    preview.progress.reset();
    preview.log.clear();
    auto* previewSession = new FixedSession(preview);
    sessions << previewSession;
    sheet.add("BUILD PROGRESS PANEL (Finder preview, first step)", new BuildProgressPanel(previewSession));
    return sheet.root;
}

// Shows the ways a build can end, one panel for each. The sessions go into the caller's list under
// the same rule as in progress().
QWidget* results(QList<ExportSessionSource*>& sessions) {
    Sheet sheet(640);
    // The step, the completed steps and the progress stay as they were in the running state; it is
    // the phase and the result that make this a finished build.
    ExportSessionState success = runningState();
    success.phase = ExportSessionState::Phase::succeeded;
    BuildResult result;
    // A path this long shows what the panel does when the location does not fit its width.
    result.outputURL =
        "/home/jane/Projects/Example Photo Editor/Release Builds/2025/January/Final Candidates/"
        "Example Photo Editor 2.1.dmg";
    result.byteSize = 96'400'000;
    result.checksumVerified = true;
    result.mountTest = MountTestReport{true, true, true, true, true, true, true};
    result.duration = 95;
    success.result = result;
    auto* successSession = new FixedSession(success);
    sessions << successSession;
    // Both options are switched on here; the panels further down pass {}, which leaves them at
    // their defaults.
    sheet.add("BUILD RESULT PANEL (success, all actions)",
              new BuildResultPanel(successSession, {true, true}));

    // Starts again from the running state rather than from success, so no result is carried over
    // into a failed build.
    ExportSessionState failure = runningState();
    failure.phase = ExportSessionState::Phase::failed;
    failure.failureMessage = "Converting failed. hdiutil failed (exit code 1): hdiutil: convert failed - No "
                             "space left on device";
    failure.keptWorkFolder = "/tmp/vantle-1000/Vantle-7D0C1E2A-5B1F-4C3D-9E8F-0A1B2C3D4E5F";
    auto* failureSession = new FixedSession(failure);
    sessions << failureSession;
    sheet.add("BUILD RESULT PANEL (failure, work folder kept)", new BuildResultPanel(failureSession, {}));

    ExportSessionState leftover = failure;
    // The copy still has the failure's message. Taking the kept folder away leaves the volume as
    // the only thing left behind, so the two cases are seen apart.
    leftover.keptWorkFolder.reset();
    leftover.leftBehind = {"/tmp/vantle-1000/Vantle-7D0C1E2A-5B1F-4C3D-9E8F-0A1B2C3D4E5F/mnt"};
    auto* leftoverSession = new FixedSession(leftover);
    sessions << leftoverSession;
    sheet.add("BUILD RESULT PANEL (failure, a volume not ejected)",
              new BuildResultPanel(leftoverSession, {}));

    ExportSessionState cancelled = runningState();
    cancelled.phase = ExportSessionState::Phase::cancelled;
    // The other results carry the thirty lines of the running state; this one shows the panel with
    // no log at all.
    cancelled.log.clear();
    auto* cancelledSession = new FixedSession(cancelled);
    sessions << cancelledSession;
    sheet.add("BUILD RESULT PANEL (cancelled, empty log)", new BuildResultPanel(cancelledSession, {}));
    return sheet.root;
}

// Fills a narrow page with inspector sections. The sections take the settings object by reference,
// so it has to outlive the page; main() declares it ahead of both passes.
QWidget* inspector(platform::UserDefaults& defaults) {
    Sheet sheet(300);
    auto* window = new InspectorSection("Window", defaults);
    window->addRow(new InspectorRow("Width", QString("arrow.left.and.right"),
                                    new NumberField(640, QString("pt"), 320, 1600, 56)));
    window->addRow(new InspectorRow("Icon size", std::nullopt, new InspectorSlider(96, 16, 512, 8.0)));
    // The label cannot fit beside its field, so this row shows which of the two gives way.
    window->addRow(new InspectorRow("A label far too long for one row", std::nullopt,
                                    new NumberField(12.5, std::nullopt, 0, 100, 56)));
    sheet.column->addWidget(window);
    auto* background = new InspectorSection("Background", defaults, secondaryButton("Reset"));
    background->addRow(
        new InspectorRow("Colour", std::nullopt, new ColorWell(RGBAColor{0.2, 0.47, 0.96, 1}, true)));
    background->addRow(new InspectorRow("Opacity", std::nullopt,
                                        new InspectorSlider(0.8, 0, 1, std::nullopt, [](double v) -> QString {
                                            // Rounds rather than cuts off: 0.8 gives 80%, and
                                            // 0.29, which comes to just under 29 when multiplied,
                                            // still gives 29% and not 28%.
                                            return QString::number(qRound(v * 100)) + "%";
                                        })));
    background->addRow(
        new InspectorRow("Alignment", std::nullopt, new AlignmentGrid(ImageAlignment::topTrailing)));
    sheet.column->addWidget(background);
    // The key is the prefix followed by the section's title, so the two have to match. It is
    // stored before the section is made, so that the section can start folded. The value stays in
    // the shared settings and is already there in the second pass.
    defaults.setValue(QString::fromLatin1(platform::UserDefaultKeys::inspectorCollapsedPrefix) + "Layers",
                      true);
    auto* collapsed = new InspectorSection("Layers", defaults);
    // Belongs to the folded section, so seeing this row in the picture would mean that the stored
    // state was not taken up.
    collapsed->addRow(new InspectorRow("Hidden", std::nullopt, new QLineEdit));
    sheet.column->addWidget(collapsed);
    return sheet.root;
}

// The pickers, switches, steppers, growing text fields and small buttons, at the inspector
// column's narrowest: 260 points, less its padding of 12 on each side.
QWidget* inspectorChoices(platform::UserDefaults& defaults) {
    // The page's own margins take 24 on each side, so 48 is added to leave the sections their 236.
    Sheet sheet(236 + 48);
    auto* text = new InspectorSection("Text", defaults);
    // One, two and six lines of text, so the picture shows how the height follows the content. The
    // braces in the second are left as typed; nothing here fills them in.
    auto* oneLine = new GrowingTextField("Drag to install");
    auto* twoLines = new GrowingTextField("{appName}\nVersion {version}");
    auto* scrolled = new GrowingTextField("One\nTwo\nThree\nFour\nFive\nSix");
    for (QWidget* field :
         {static_cast<QWidget*>(oneLine), static_cast<QWidget*>(twoLines), static_cast<QWidget*>(scrolled)})
        text->addRow(field);
    text->addRow(new InspectorRow(
        "Font", QString("textformat"),
        new WheelSafePicker({"SF Pro", "SF Pro Rounded", "New York", "SF Mono"}, 0, 130, "Font")));
    // The choice is an index counted from zero, so 3 is Semibold. Reordering the list changes what
    // is selected.
    text->addRow(new InspectorRow(
        "Weight", QString("bold"),
        new WheelSafePicker({"Light", "Regular", "Medium", "Semibold", "Bold"}, 3, 130, "Weight")));
    // Index 1 selects Center. These segments have symbols, while those of the Fill section have
    // text alone.
    text->addRow(new InspectorRow("Alignment", QString("text.aligncenter"),
                                  new SegmentedPicker({{"Left", QString("text.alignleft")},
                                                       {"Center", QString("text.aligncenter")},
                                                       {"Right", QString("text.alignright")}},
                                                      1, 110)));
    text->addRow(
        new InspectorRow("Color", QString("paintpalette"), new ColorWell(RGBAColor{1, 1, 1, 1}, true)));
    text->addRow(new InspectorRow("Tracking", QString("character"), new InspectorSlider(0, -2, 10, 0.1)));
    sheet.column->addWidget(text);

    auto* fill = new InspectorSection("Fill", defaults);
    fill->addRow(new InspectorRow(
        "Type", std::nullopt,
        new SegmentedPicker({{"Solid", std::nullopt}, {"Linear", std::nullopt}, {"Radial", std::nullopt}}, 1,
                            150)));
    fill->addRow(new InspectorRow(
        "Content Mode", std::nullopt,
        new SegmentedPicker({{"Fit", std::nullopt}, {"Fill", std::nullopt}, {"Stretch", std::nullopt}}, 0,
                            150)));
    fill->addRow(new InspectorRow("Fill Window", std::nullopt, new ToggleSwitch(true)));
    auto* off = new ToggleSwitch(false);
    // The row's label is a separate widget; this gives the switch itself a name for a screen
    // reader to say.
    off->setAccessibleName("Locked");
    fill->addRow(new InspectorRow("Locked", QString("lock"), off));
    // Switched on and then disabled, so the picture shows that a disabled switch still tells which
    // way it is set.
    auto* disabled = new ToggleSwitch(true);
    disabled->setEnabled(false);
    fill->addRow(new InspectorRow("Disabled switch", std::nullopt, disabled));
    // The stated return type makes the result a real QString; where Qt's string builder is in use,
    // the sum alone would be an unfinished expression object.
    const auto points = [](double v) -> QString { return NumberText::wholePart(v) + " pt"; };
    fill->addRow(new InspectorRow("Label Size", QString("textformat.size"),
                                  new InspectorStepper(12, 10, 16, 1, points, "Label Size")));
    // The value sits on the upper limit of 10 to 16, so this stepper can go no further up, while
    // the one before it, at 12, can go both ways.
    fill->addRow(new InspectorRow("At the top", std::nullopt,
                                  new InspectorStepper(16, 10, 16, 1, points, "At the top")));
    fill->addRow(row(
        {new CompactButton("Center H"), new CompactButton("Center V"), new CompactButton("Between Icons")},
        6));
    fill->addRow(row({new CompactButton("Replace…"),
                      new CompactButton("Remove", std::nullopt, CompactButton::Role::destructive),
                      new CompactButton("Edit Background", QString("paintbrush"))},
                     6));
    sheet.column->addWidget(fill);
    return sheet.root;
}

// Pickers bound to settings in a form: one showing its stored value, one whose stored value no
// option has (no selection), one disabled.
QWidget* settingPickers(platform::UserDefaults& defaults) {
    Sheet sheet(520);
    // The settings are written before the pickers are made, so the stored values are there when a
    // picker looks for them. "ULMO" matches the second part of an option, its value, not the text
    // the user sees.
    defaults.setValue("defaultCompression", "ULMO");
    defaults.setValue("defaultTemplate", "a-deleted-template");
    auto* form = new FormSection("Defaults");
    const QList<SettingPicker::Option> compressions{
        {"zlib (UDZO)", "UDZO"}, {"LZFSE (ULFO)", "ULFO"}, {"LZMA (ULMO)", "ULMO"}, {"bzip2 (UDBZ)", "UDBZ"}};
    auto* compression = new SettingPicker(defaults, "defaultCompression", "Default compression");
    compression->setOptions(compressions);
    form->addRow("Default compression", compression);
    auto* unknown = new SettingPicker(defaults, "defaultTemplate", "New projects start with");
    // Neither value equals the stored "a-deleted-template", as happens when a setting outlives the
    // template it names.
    unknown->setOptions({{"Default", "builtin.default"}, {"Minimal", "builtin.minimal"}});
    form->addRow("New projects start with", unknown);
    // This page stores nothing under this key. The appearance of the pictures is set by main()
    // through Appearance, so the picker does not tell which one is in force.
    auto* disabled = new SettingPicker(defaults, "appearance", "Appearance");
    disabled->setOptions({{"System", "system"}, {"Light", "light"}, {"Dark", "dark"}});
    disabled->setEnabled(false);
    form->addRow("Appearance", disabled);
    sheet.column->addWidget(form);
    return sheet.root;
}

QWidget* templates() {
    Sheet sheet(760);
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(8);
    AppReference app = exampleApp();
    int index = 0;
    for (const DesignTemplate& designTemplate : DesignTemplate::builtIn()) {
        // Odd indices get the app and even ones none, so cards 1, 3 and 5 show it; index 0 alone
        // is marked as current.
        auto* card = new TemplateCard(designTemplate, std::nullopt,
                                      index % 2 ? std::optional(app) : std::nullopt, index == 0);
        card->setFixedWidth(228);
        layout->addWidget(card, index / 3, index % 3);
        ++index;
    }
    sheet.add("TEMPLATE CARDS (first current; every other with an app)", grid);
    return sheet.root;
}

// Holds the page back until its thumbnails have an image, for ten seconds at most. When time runs
// out it returns without an error, and the picture is taken with what is there.
void waitForThumbnails(QWidget* root) {
    // Searches the whole tree below the root, so nested thumbnails count too. The list is taken
    // once; a page without thumbnails is ready at once.
    const QList<DesignThumbnail*> thumbnails = root->findChildren<DesignThumbnail*>();
    auto ready = [&] {
        for (DesignThumbnail* thumbnail : thumbnails) {
            if (!thumbnail->image())
                return false;
        }
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < 10000) {
        // Work queued for this thread gets done only while events are processed, so sleeping alone
        // could wait in vain. The short sleep after it keeps the loop from using a whole core.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Brings a widget to its full height and writes a picture of it. It may be called again for a
// widget already on screen, as main() does with the template sheet, so it neither hides nor
// deletes what it is given.
void save(QWidget* root, const QString& path) {
    // adjustSize() would cap the page at two thirds of the screen and squeeze it.
    auto fit = [root] {
        // Keeps a width the widget already has, such as the one fixed by Sheet, and asks the size
        // hint only when there is none.
        const int width = root->width() > 0 ? root->width() : root->sizeHint().width();
        // A widget whose height does not depend on its width gives -1, which always loses to the
        // size hint below. With 900 for the width and a hint of 850 the page becomes 900 high, so
        // wrapped text is not cut off.
        const int height = root->hasHeightForWidth() ? root->heightForWidth(width) : -1;
        root->resize(width, std::max(height, root->sizeHint().height()));
    };
    // Sized once before it is shown, so the first layout already works with the right width.
    fit();
    root->show();
    QApplication::processEvents();
    waitForThumbnails(root);
    // Labels that shorten their text settle their height after the first layout.
    for (int pass = 0; pass < 2; ++pass) {
        // Pending layout requests have to run before the page is measured again, or fit() would
        // use the old heights.
        QApplication::processEvents();
        fit();
    }
    // Lets the last resize take effect before the grab.
    QApplication::processEvents();
    // The file type follows from the .png ending. A failed write is only reported, and the
    // remaining pages are still made.
    if (!root->grab().save(path))
        qWarning("could not write %s", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantle"));
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots/design");
    QTemporaryDir settings;
    // The settings live in a temporary folder, so the keys the pages store never reach the user's
    // own. The folder is declared first and so is removed last.
    platform::UserDefaults defaults(settings.filePath(QStringLiteral("Vantle.conf")));
    QTemporaryDir templatesFolder;
    // The sheet needs a library to be built; this one has a fresh temporary folder, apart from the
    // user's templates.
    TemplateLibrary library(templatesFolder.path());

    for (const bool dark : {false, true}) {
        // Has to come before the builders run, because some of them read colours while they build.
        Appearance::instance().setMode(dark ? Appearance::Mode::dark : Appearance::Mode::light);
        const QString folder = output + (dark ? QStringLiteral("/dark") : QStringLiteral("/light"));
        QDir().mkpath(folder);
        // Filled by progress() and results() and emptied at the end of the pass; each pass has its
        // own.
        QList<ExportSessionSource*> sessions;
        // The lambdas hold the sessions and the settings by reference, which is sound because they
        // are called within this pass. Each name becomes a file name, so it must be unique among
        // the pages and the two sheet pictures.
        const std::pair<const char*, std::function<QWidget*()>> pages[] = {
            {"tokens", tokens},
            {"header-dropzone-appcard", headerAndApp},
            {"swatches-thumbnails", thumbnails},
            {"checklist", checklist},
            {"build-progress", [&] { return progress(sessions); }},
            {"build-result", [&] { return results(sessions); }},
            {"inspector-controls", [&] { return inspector(defaults); }},
            {"inspector-choices", [&] { return inspectorChoices(defaults); }},
            {"setting-pickers", [&] { return settingPickers(defaults); }},
            {"template-cards", templates},
        };
        for (const auto& [name, make] : pages) {
            QWidget* page = make();
            save(page, folder + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png"));
            // Takes the panels away before the sessions they point to, which are freed at the end
            // of the pass.
            delete page;
        }
        DMGProject project;
        project.name = QStringLiteral("Example Installer");
        DesignTemplate::professional().apply(project);
        // Lives on the stack, unlike the pages, so it must not be deleted by hand.
        SaveTemplateSheet sheet(project, library);
        save(&sheet, folder + QStringLiteral("/save-template-sheet.png"));
        // Three spaces are not an empty text, so this shows whether the sheet treats a blank name
        // as a missing one. The same sheet is used again, and the name is the only thing changed
        // between the two pictures.
        sheet.nameField()->setText(QStringLiteral("   "));
        save(&sheet, folder + QStringLiteral("/save-template-sheet-blank-name.png"));
        // The panels that use these sessions went with their pages in the loop above, so nothing
        // points to them any more.
        qDeleteAll(sessions);
    }
    return 0;
}
