/*
 * Checks which rows ExportPreflight::rows gives for a project and an optional signature report,
 * and in what order. A table drives one parameterized test: each case changes a ready-made
 * project, and sometimes the disk below a fresh temporary folder, supplies a report or none, and
 * lists the rows it expects. The expected rows are shared constants whose texts depend on the
 * names, version and authorities set by the helper functions, so both must change together. Row
 * ids stay out of the table, since each computation makes new ones; a separate test checks that.
 */
#include "Features/Export/ExportPreflight.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace vantle {
namespace {

// The part of a CheckItem that can be written down beforehand. The id is left out because it
// differs from one computation to the next, so a comparison that included it could not succeed.
struct Row {
    QString title;
    CheckStatus status;
    QString detail;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// It makes a failed comparison show readable rows instead of raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.title.toStdString() << " [" << rawValue(row.status).toStdString() << "] "
         << row.detail.toStdString();
}

// Expected alone: without an app neither a signature row nor "Ready" follows.
const Row kNoApp{"No app", CheckStatus::fail, "Choose the app in Creative Atelier."};
const Row kAppMissing{"App missing", CheckStatus::fail, "Relink it in Creative Atelier."};
// The detail is put together from the name, version and build that projectWithApp sets: "Foo",
// "1.2" and "34".
const Row kAppFound{"App found", CheckStatus::pass, "Foo 1.2 (34)"};
// The detail repeats the first authority of developerIDSignature(), not the whole chain.
const Row kSignatureReady{"App signature", CheckStatus::pass,
                          "Developer ID Application: Ana Lima (TEAM123456)"};
// One and the same row answers four different shortcomings in the table: no hardened runtime, a
// signature that does not verify, an ad-hoc one, and a certificate of another kind.
const Row kSignatureNotReady{"App signature", CheckStatus::warning,
                             "Not ready for notarization — see Sign & Notarize."};
const Row kSameNames{"Item names", CheckStatus::fail,
                     "The app and the Applications link have the same name."};
const Row kAppNearEdge{"App icon near the edge", CheckStatus::warning,
                       "Part of it may be cut off in Finder."};
const Row kLinkNearEdge{"Applications link near the edge", CheckStatus::warning,
                        "Part of it may be cut off in Finder."};
// Only information, yet it takes the place of "Ready": the case with an existing file expects no
// kReady after it.
const Row kFileExists{"File exists", CheckStatus::info, "You will be asked before it is replaced."};
// Comes last, and only when the other rows have all passed. Passed rows do not displace it, as
// "App found" and "App signature" both stand before it in ReadyForNotarization.
const Row kReady{"Ready", CheckStatus::pass, "Everything looks good."};

// The project's app is "Foo" 1.2 (34) at <root>/Apps/Foo.app, which exists; its output file is
// "Foo-1.2.dmg".
DMGProject projectWithApp(const QString& root) {
    // What is not set here keeps the default of DMGProject. The edge cases count on that for the
    // window size, the icon size and the coordinates they leave alone, and the file cases for the
    // output name.
    DMGProject project;
    project.app = AppReference{};
    project.app->path = root + QStringLiteral("/Apps/Foo.app");
    project.app->name = QStringLiteral("Foo");
    project.app->version = QStringLiteral("1.2");
    project.app->build = QStringLiteral("34");
    // Already carries the suffix, so cases that change only the link's label can clash with it.
    project.appItem.label = QStringLiteral("Foo.app");
    return project;
}

// A report that meets every condition for the ready row. The signature cases start from it and
// spoil one aspect each, so a failure points to the condition that was missed.
SignatureReport developerIDSignature() {
    SignatureReport report;
    report.isSigned = true;
    report.verifies = true;
    // The signing certificate stands first and its issuers follow; the ready row shows the first
    // entry, and one case below replaces just that.
    report.authorities = {QStringLiteral("Developer ID Application: Ana Lima (TEAM123456)"),
                          QStringLiteral("Developer ID Certification Authority"),
                          QStringLiteral("Apple Root CA")};
    report.hardenedRuntime = true;
    return report;
}

// One line of the table. The members are plain function pointers, so the lambdas given for them
// cannot capture anything; the temporary folder, which exists only while a test runs, reaches
// setup as an argument.
struct PreflightCase {
    const char* name;
    void (*setup)(DMGProject& project, const QString& root);
    // An empty optional stands for a signature nobody has inspected yet. That gives no signature
    // row at all, and does not keep "Ready" away.
    std::optional<SignatureReport> (*signature)();
    std::vector<Row> expected;
};

void PrintTo(const PreflightCase& c, std::ostream* out) {
    *out << c.name;
}

std::optional<SignatureReport> notInspected() {
    return std::nullopt;
}

class ExportPreflightRows : public ::testing::TestWithParam<PreflightCase> {};

TEST_P(ExportPreflightRows, ListsWhatNeedsAttention) {
    const PreflightCase& c = GetParam();
    QTemporaryDir root;
    // The app is found by its path on disk, so a bundle folder must really exist. Releases starts
    // out empty, and a case that needs a file there creates it.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("Apps/Foo.app/Contents"))));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("Releases"))));
    DMGProject project = projectWithApp(root.path());
    // Runs after the folders and the default project are in place, so a case states only how it
    // differs. An ASSERT that fails inside a setup function leaves that function only; the test
    // still goes on to compare the rows.
    c.setup(project, root.path());

    const QList<CheckItem> rows = ExportPreflight::rows(project, c.signature());

    std::vector<Row> shown;
    for (const CheckItem& item : rows) {
        shown.push_back({item.title, item.status, item.detail});
        // Checked here for every row, because Row has no member for the advice and the comparison
        // below would not notice it.
        EXPECT_EQ(item.advice, std::nullopt);
    }
    // Comparing whole vectors also covers the order and number of rows, so an unexpected extra row
    // fails the case.
    EXPECT_EQ(shown, c.expected);
}

// The last argument turns each case's name into the test's name, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ExportPreflightRows,
    ::testing::Values(
        PreflightCase{"NewProjectWithoutAnApp",
                      [](DMGProject& project, const QString&) { project = DMGProject(); },
                      notInspected,
                      {kNoApp}},
        PreflightCase{"AppGoneFromItsPath",
                      [](DMGProject& project, const QString& root) {
                          // The reference to the app stays while its path leads nowhere, which
                          // gives a different row from a project that has no app.
                          project.app->path = root + QStringLiteral("/Old/Foo.app");
                      },
                      notInspected,
                      {kAppMissing}},
        PreflightCase{"AppFoundSignatureNotYetInspected",
                      [](DMGProject&, const QString&) {},
                      notInspected,
                      {kAppFound, kReady}},
        PreflightCase{"ReadyForNotarization",
                      [](DMGProject&, const QString&) {},
                      [] { return std::optional(developerIDSignature()); },
                      {kAppFound, kSignatureReady, kReady}},
        PreflightCase{"DeveloperIDWithoutHardenedRuntime",
                      [](DMGProject&, const QString&) {},
                      [] {
                          SignatureReport report = developerIDSignature();
                          report.hardenedRuntime = false;
                          return std::optional(report);
                      },
                      {kAppFound, kSignatureNotReady}},
        PreflightCase{"SignatureDoesNotVerify",
                      [](DMGProject&, const QString&) {},
                      [] {
                          SignatureReport report = developerIDSignature();
                          report.verifies = false;
                          return std::optional(report);
                      },
                      {kAppFound, kSignatureNotReady}},
        PreflightCase{"AdHocSignature",
                      [](DMGProject&, const QString&) {},
                      [] {
                          SignatureReport report = developerIDSignature();
                          // The report still says signed, verified and hardened; being ad hoc,
                          // without any authority, is enough to withhold the ready row.
                          report.authorities.clear();
                          report.isAdHoc = true;
                          return std::optional(report);
                      },
                      {kAppFound, kSignatureNotReady}},
        PreflightCase{"AppleDevelopmentCertificate",
                      [](DMGProject&, const QString&) {},
                      [] {
                          SignatureReport report = developerIDSignature();
                          // Only the signing certificate changes. The second authority still
                          // begins with "Developer ID", so a search through the whole chain would
                          // wrongly accept this signature.
                          report.authorities.front() = QStringLiteral("Apple Development: Ana Lima (ABC)");
                          return std::optional(report);
                      },
                      {kAppFound, kSignatureNotReady}},
        // The build's own rule judges the names: it appends ".app", replaces an unusable label
        // and ignores letter case and accent composition.
        PreflightCase{"LabelWithoutSuffixNamesTheLinksName",
                      [](DMGProject& project, const QString&) {
                          // The typed labels differ, but the app's becomes "Foo.app" once the
                          // suffix is added, which is just what the link is called.
                          project.appItem.label = QStringLiteral("Foo");
                          project.applicationsItem.label = QStringLiteral("Foo.app");
                      },
                      notInspected,
                      {kAppFound, kSameNames}},
        PreflightCase{"LabelsDifferingInLetterCase",
                      [](DMGProject& project, const QString&) {
                          project.applicationsItem.label = QStringLiteral("FOO.APP");
                      },
                      notInspected,
                      {kAppFound, kSameNames}},
        PreflightCase{"LabelsDifferingInAccentComposition",
                      [](DMGProject& project, const QString&) {
                          // The first label holds é as one code point, the second as e followed by
                          // a combining accent: 8 and 9 UTF-16 units that stand for the same name.
                          project.appItem.label = QStringLiteral("Caf\u00e9.app");
                          project.applicationsItem.label = QStringLiteral("Cafe\u0301.app");
                      },
                      notInspected,
                      {kAppFound, kSameNames}},
        PreflightCase{"LabelsDifferingInATrailingBlankThatTheBuildTrims",
                      [](DMGProject& project, const QString&) {
                          project.applicationsItem.label = QStringLiteral("Foo.app ");
                      },
                      notInspected,
                      {kAppFound, kSameNames}},
        PreflightCase{"EmptyAppLabelTakesTheAppsOwnName",
                      [](DMGProject& project, const QString&) {
                          // With no label, the app falls back to its own name, which ends up as
                          // "Foo.app" and meets the link's label.
                          project.appItem.label.clear();
                          project.applicationsItem.label = QStringLiteral("Foo.app");
                      },
                      notInspected,
                      {kAppFound, kSameNames}},
        PreflightCase{"EmptyLinkLabelIsApplications",
                      [](DMGProject& project, const QString&) {
                          // The blank link label turns into "Applications" and the app's label
                          // into "Applications.app". These differ, so no clash is reported;
                          // without the added suffix they would be equal.
                          project.appItem.label = QStringLiteral("Applications");
                          project.applicationsItem.label = QStringLiteral(" ");
                      },
                      notInspected,
                      {kAppFound, kReady}},
        // Window 640 × 400, icons 128: half an icon is 64.
        PreflightCase{"CentreExactlyHalfAnIconFromTheLeftEdge",
                      [](DMGProject& project, const QString&) {
                          // 64 - 64 = 0: the icon just touches the left and top edges, which is
                          // still allowed. One point less, 63, brings the warning in the next
                          // case.
                          project.appItem.center = {64, 64};
                      },
                      notInspected,
                      {kAppFound, kReady}},
        PreflightCase{"CentreOnePointCloserToTheLeftEdge",
                      [](DMGProject& project, const QString&) { project.appItem.center.x = 63; },
                      notInspected,
                      {kAppFound, kAppNearEdge}},
        PreflightCase{"CentreExactlyHalfAnIconFromTheRightAndBottomEdges",
                      [](DMGProject& project, const QString&) {
                          // The far limits are 640 - 64 = 576 and 400 - 64 = 336, both still
                          // inside; the two cases after this one exceed them by a point, at 577
                          // and 337.
                          project.appItem.center = {576, 336};
                      },
                      notInspected,
                      {kAppFound, kReady}},
        PreflightCase{"CentreBeyondTheRightEdgeMargin",
                      [](DMGProject& project, const QString&) { project.appItem.center.x = 577; },
                      notInspected,
                      {kAppFound, kAppNearEdge}},
        PreflightCase{"CentreBeyondTheBottomEdgeMargin",
                      [](DMGProject& project, const QString&) { project.applicationsItem.center.y = 337; },
                      notInspected,
                      {kAppFound, kLinkNearEdge}},
        PreflightCase{"BothNearAnEdgeAppFirst",
                      [](DMGProject& project, const QString&) {
                          // The link is moved first on purpose of no effect: the rows expected
                          // below still name the app before the link.
                          project.applicationsItem.center.y = 10;
                          project.appItem.center.y = 10;
                      },
                      notInspected,
                      {kAppFound, kAppNearEdge, kLinkNearEdge}},
        PreflightCase{"FileAlreadyInTheDestination",
                      [](DMGProject& project, const QString& root) {
                          project.export_.destinationPath = root + QStringLiteral("/Releases");
                          // The name matches what the project yields by itself from "Foo" and
                          // "1.2". Opening for writing creates an empty file, which stays on disk
                          // after the QFile closes.
                          QFile file(root + QStringLiteral("/Releases/Foo-1.2.dmg"));
                          ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                      },
                      notInspected,
                      {kAppFound, kFileExists}},
        PreflightCase{"OtherFileNameInTheDestination",
                      [](DMGProject& project, const QString& root) {
                          project.export_.destinationPath = root + QStringLiteral("/Releases");
                          // The export would now write another name, so the Foo-1.2.dmg lying in
                          // the same folder is not in its way.
                          project.export_.fileName = QStringLiteral("Foo Installer");
                          QFile file(root + QStringLiteral("/Releases/Foo-1.2.dmg"));
                          ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                      },
                      notInspected,
                      {kAppFound, kReady}},
        PreflightCase{"NoDestinationWhateverFilesExist",
                      [](DMGProject&, const QString& root) {
                          // The file carries the right name, but with no destination set there is
                          // no folder in which to look for it.
                          QFile file(root + QStringLiteral("/Releases/Foo-1.2.dmg"));
                          ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                      },
                      notInspected,
                      {kAppFound, kReady}},
        PreflightCase{
            "MissingDestinationFolder",
            [](DMGProject& project,
               const QString&
                   root) { project.export_.destinationPath = root + QStringLiteral("/Ejected/Releases"); },
            notInspected,
            {kAppFound, kReady}}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses a project without an app, which yields a single row. The sizes are asserted first, since
// front() on an empty list is undefined.
TEST(ExportPreflight, EveryComputationMakesNewRows) {
    const DMGProject project;
    const QList<CheckItem> first = ExportPreflight::rows(project, std::nullopt);
    const QList<CheckItem> second = ExportPreflight::rows(project, std::nullopt);
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(first.front().id, second.front().id);
}

} // namespace
} // namespace vantle
