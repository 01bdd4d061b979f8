/*
 * Checks the decisions made before an export or a preview is built: which file the DMG is written
 * to, where the app is now, and which project a preview uses. The first three groups are tables of
 * cases, each run against a fresh temporary folder tree, with two fakes in place of the save panel
 * and the replace question. The fakes return a prepared answer and record what they were asked, so
 * a test can check both the result and which dialogs led to it. Refusals arrive as a thrown
 * Problem, while a cancelled dialog gives an empty result. The preview tests point TMPDIR at their
 * own folder before they call the planner.
 */
#include "Features/Exporting/ExportPlanner.h"

#include "DMGEngine/QtPrinters.h"
#include "Features/Exporting/PreviewFolder.h"
#include "Support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantle {
namespace {

class FakeSavePanel : public SavePanel {
public:
    // Left empty, this stands for a cancelled panel.
    std::optional<QString> answer;
    QStringList asked; // title and suggested name of every showing

    // Adds two entries per showing, so comparing the whole list also catches a panel that is shown
    // twice.
    std::optional<QString> chooseFile(const QString& title, const QString& suggestedName) override {
        asked << title << suggestedName;
        return answer;
    }
};

// Answers the replace question with a fixed value. The default is a refusal, so a test that needs
// the file replaced has to say so.
class FakeReplaceQuestion : public ReplaceQuestion {
public:
    bool replace = false;
    QStringList asked; // message and informative text of every showing

    bool confirmReplace(const QString& message, const QString& informativeText) override {
        asked << message << informativeText;
        return replace;
    }
};

// ASSERT_TRUE returns only from this helper, and needs it to return void; the calling test runs on
// after a failure here. The default bytes are the ones the output test later reads back to see
// that the file is unchanged.
void touch(const QString& path, const QByteArray& bytes = "old") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The name is passed without a suffix, and the other fields keep their defaults; cases that need a
// destination or an app set it on the returned project.
DMGProject projectNamed(const QString& fileName) {
    DMGProject project;
    project.export_.fileName = fileName;
    return project;
}

// What the project records as its destination: nothing, a folder that is there, or a path whose
// folder was never created, as after a volume is ejected.
enum class Destination { none, existing, missing };

struct OutputCase {
    const char* name;
    Destination destination;
    bool fileThere;                   // "Foo.dmg" already exists where the output goes
    std::optional<QString> panelName; // what the panel returns, in the root folder; none: cancelled
    // Matters only when the question is asked. PanelCancelled sets it to true to show that no
    // question, and so no output, follows a cancelled panel.
    bool replace;                     // the answer to the replace question
    std::optional<QString> expected;  // the output file below the root, none: declined
    // Compared as part of the output, so it isn't looked at in rows where the choice was declined.
    bool overwrite;
    bool panelShown;
    bool questionAsked;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportPlannerOutput : public ::testing::TestWithParam<OutputCase> {};

// Runs one row through outputURL, then checks the result, the exact dialogs shown and the bytes of
// a file that was already there.
TEST_P(ExportPlannerOutput, ChoosesTheFileOrStops) {
    const OutputCase& c = GetParam();
    QTemporaryDir root;
    const QString destination = root.filePath(QStringLiteral("Releases"));
    QDir().mkpath(destination);
    DMGProject project = projectNamed(QStringLiteral("Foo"));
    if (c.destination == Destination::existing)
        project.export_.destinationPath = destination;
    // Neither part of this path is created, so the planner has to fall back to the panel.
    if (c.destination == Destination::missing)
        project.export_.destinationPath = root.filePath(QStringLiteral("Ejected Volume/Releases"));
    // The folder where an existing Foo.dmg is in the way: the destination if it is usable,
    // otherwise the root, where the panel's answers also lie.
    const QString folder = c.destination == Destination::existing ? destination : root.path();
    if (c.fileThere)
        touch(folder + QStringLiteral("/Foo.dmg"));

    FakeSavePanel panel;
    // Rows that expect no panel leave the answer empty; if the panel were shown by mistake, the
    // output would be missing as well.
    if (c.panelName)
        panel.answer = root.filePath(*c.panelName);
    FakeReplaceQuestion question;
    question.replace = c.replace;

    const std::optional<ExportPlanner::Output> output = ExportPlanner::outputURL(project, panel, question);

    if (c.expected) {
        const QString expectedFolder = c.destination == Destination::existing ? destination : root.path();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(output, (ExportPlanner::Output{expectedFolder + u'/' + *c.expected, c.overwrite}));
    } else {
        EXPECT_EQ(output, std::nullopt);
    }
    // The suggested name already carries the suffix: the project's "Foo" is offered as "Foo.dmg".
    EXPECT_EQ(panel.asked, (c.panelShown ? QStringList{"Export DMG", "Foo.dmg"} : QStringList()));
    if (c.questionAsked) {
        // The question names only the last part of the folder's path, for example "Releases", not
        // the full path.
        EXPECT_EQ(question.asked,
                  (QStringList{"Replace “Foo.dmg”?",
                               QStringLiteral(
                                   "A file with this name already exists in %1. Replacing it overwrites its "
                                   "contents.")
                                   .arg(QFileInfo(folder).fileName())}));
    } else {
        EXPECT_TRUE(question.asked.isEmpty());
    }
    // Holds even where the answer was to replace: the planner only reports overwrite, and the old
    // bytes are still there afterwards.
    if (c.fileThere) {
        QFile existing(folder + QStringLiteral("/Foo.dmg"));
        ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
        EXPECT_EQ(existing.readAll(), QByteArray("old")) << "the planner never touches the file";
    }
}

// A file picked in the panel comes back with overwrite set and no second question. The exception
// is a name the planner completes itself: "Foo" becomes "Foo.dmg", a file the panel never asked
// about, so an existing one brings up the question. In the project's own destination overwrite is
// true only after a yes. The last argument turns each row's name into the test's name, so the
// names must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, ExportPlannerOutput,
                         ::testing::Values(OutputCase{"NewFileInTheDestination", Destination::existing, false,
                                                      std::nullopt, false, "Foo.dmg", false, false, false},
                                           OutputCase{"ReplaceInTheDestination", Destination::existing, true,
                                                      std::nullopt, true, "Foo.dmg", true, false, true},
                                           OutputCase{"CancelInTheDestination", Destination::existing, true,
                                                      std::nullopt, false, std::nullopt, false, false, true},
                                           OutputCase{"MissingDestinationAsksThePanel", Destination::missing,
                                                      false, "Chosen.dmg", false, "Chosen.dmg", true, true,
                                                      false},
                                           OutputCase{"PanelFileIsAlwaysReplaceable", Destination::none, true,
                                                      "Foo.dmg", false, "Foo.dmg", true, true, false},
                                           OutputCase{"PanelCancelled", Destination::none, false,
                                                      std::nullopt, true, std::nullopt, false, true, false},
                                           OutputCase{"SuffixAddedToANewName", Destination::none, false,
                                                      "Foo", false, "Foo.dmg", true, true, false},
                                           OutputCase{"SuffixedFileExistsReplace", Destination::none, true,
                                                      "Foo", true, "Foo.dmg", true, true, true},
                                           OutputCase{"SuffixedFileExistsCancel", Destination::none, true,
                                                      "Foo", false, std::nullopt, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the app is when the planner looks. In deletedWithBookmark neither folder exists, though
// the bookmark still resolves to a path.
enum class AppPlace { found, moved, movedWithoutResolver, deletedWithBookmark, none };

struct AppCase {
    const char* name;
    AppPlace place;
    bool found;
};

class ExportPlannerApp : public ::testing::TestWithParam<AppCase> {};

// Each case with an app records Old/Foo.app and a bookmark; only the folders that exist and the
// resolver differ.
TEST_P(ExportPlannerApp, FindsTheAppOrSaysWhy) {
    const AppCase& c = GetParam();
    QTemporaryDir root;
    const QString recorded = root.filePath(QStringLiteral("Old/Foo.app"));
    const QString moved = root.filePath(QStringLiteral("New/Foo.app"));
    DMGProject project;
    if (c.place != AppPlace::none) {
        project.app = AppReference{};
        project.app->path = recorded;
        project.app->bookmark = QByteArray("bookmark bytes");
    }
    if (c.place == AppPlace::found)
        QDir().mkpath(recorded);
    if (c.place == AppPlace::moved || c.place == AppPlace::movedWithoutResolver)
        QDir().mkpath(moved);
    // Returns New/Foo.app whether or not that folder exists, so the planner must check the
    // resolved path itself. The expectation inside shows that the stored bytes reach the resolver
    // unchanged.
    ExportPlanner::BookmarkResolver resolver = [&](const QByteArray& bookmark) -> std::optional<QString> {
        EXPECT_EQ(bookmark, QByteArray("bookmark bytes"));
        return moved;
    };
    // New/Foo.app exists in this case too, but with no bookmark resolved the planner can't learn
    // of it and must report the app as missing.
    if (c.place == AppPlace::movedWithoutResolver)
        resolver = ExportPlanner::resolveNoBookmark;

    // Both ways out are checked against the row: a returned path fails a case that should be
    // refused, and a Problem fails a case that should find the app.
    try {
        const QString app = ExportPlanner::appURL(project, resolver);
        ASSERT_TRUE(c.found);
        EXPECT_EQ(app, c.place == AppPlace::found ? recorded : moved);
        EXPECT_EQ(project.app->path, recorded) << "the recorded path is not changed here";
    } catch (const ExportPlanner::Problem& problem) {
        ASSERT_FALSE(c.found) << problem.message().toStdString();
        if (c.place == AppPlace::none) {
            EXPECT_EQ(problem.kind(), ExportPlanner::Problem::Kind::noApp);
            EXPECT_EQ(problem.message(), QStringLiteral("Choose the app to package first."));
        } else {
            // A bookmark that doesn't resolve and one that resolves to a deleted app give the same
            // problem, named after the recorded path's last part.
            EXPECT_EQ(problem.kind(), ExportPlanner::Problem::Kind::appMissing);
            EXPECT_EQ(problem.message(),
                      QStringLiteral("“Foo.app” is no longer where it was. Relink the app first."));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExportPlannerApp,
    ::testing::Values(AppCase{"AtItsPath", AppPlace::found, true},
                      AppCase{"MovedThroughItsBookmark", AppPlace::moved, true},
                      AppCase{"MovedButBookmarksNeverResolveHere", AppPlace::movedWithoutResolver, false},
                      AppCase{"DeletedDespiteABookmark", AppPlace::deletedWithBookmark, false},
                      AppCase{"NoApp", AppPlace::none, false}),
    [](const auto& info) { return std::string(info.param.name); });

// On Linux an app is a folder any chooser opens; the DMG must never be written into the app it
// packages, nor into any other app.
enum class OutputPlace { destination, panel };

struct InsideAppCase {
    const char* name;
    OutputPlace place;
    // For the panel this may lack the suffix: "Apps/Foo.app/Contents/Foo" stands for Foo.dmg in
    // that folder.
    const char* output; // the destination folder, or the file the panel returns, below the root
    std::optional<QString> refusedApp; // the app named in the refusal; none: allowed
};

void PrintTo(const InsideAppCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportPlannerInsideApp : public ::testing::TestWithParam<InsideAppCase> {};

// Builds the same folder tree for each row and varies only the output, which comes either from the
// project's destination or from the panel.
TEST_P(ExportPlannerInsideApp, RefusesAnOutputInsideAnApp) {
    const InsideAppCase& c = GetParam();
    QTemporaryDir root;
    // The project's app, a helper app inside it, an app folder with a name of another kind, and
    // links to the app.
    QDir().mkpath(root.filePath(QStringLiteral("Apps/Foo.app/Contents/Helpers/Agent.app")));
    // The capitals check that an app's suffix is recognised in any case.
    QDir().mkpath(root.filePath(QStringLiteral("Apps/Other.APP/Contents")));
    // Has no app suffix, so it can be refused only because the project names it as its app.
    QDir().mkpath(root.filePath(QStringLiteral("Apps/Tool/Contents")));
    QDir().mkpath(root.filePath(QStringLiteral("Releases")));
    // The refusal must name Foo.app, not Link, so the planner has to follow the link before it
    // compares folders.
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("Apps/Foo.app")), root.filePath(QStringLiteral("Link"))));
    // Puts a Foo.dmg where two rows would write, so a replace question would be due there. That
    // gives the later check that nothing was asked its force: the refusal must come first.
    touch(root.filePath(QStringLiteral("Apps/Foo.app/Contents/Foo.dmg")));
    DMGProject project = projectNamed(QStringLiteral("Foo"));
    project.app = AppReference{};
    // The project's app follows from the row's output: Apps/Tool for the one row that writes
    // there, Apps/Foo.app for the others.
    const bool toolApp = QString::fromUtf8(c.output).contains(QStringLiteral("Tool"));
    project.app->path = root.filePath(toolApp ? QStringLiteral("Apps/Tool") : QStringLiteral("Apps/Foo.app"));

    FakeSavePanel panel;
    FakeReplaceQuestion question;
    // With a yes prepared, a question asked too early can't end the case as a quiet cancel.
    question.replace = true;
    if (c.place == OutputPlace::destination)
        project.export_.destinationPath = root.filePath(QString::fromUtf8(c.output));
    else
        panel.answer = root.filePath(QString::fromUtf8(c.output));

    try {
        const std::optional<ExportPlanner::Output> output =
            ExportPlanner::outputURL(project, panel, question);
        // An allowed row must also produce an output; an empty result would mean a dialog stopped
        // it.
        EXPECT_FALSE(c.refusedApp) << "written to "
                                   << output.value_or(ExportPlanner::Output{}).url.toStdString();
        EXPECT_TRUE(output);
    } catch (const ExportPlanner::Problem& problem) {
        ASSERT_TRUE(c.refusedApp) << problem.message().toStdString();
        EXPECT_EQ(problem.kind(), ExportPlanner::Problem::Kind::outputInsideApp);
        EXPECT_EQ(problem.appFileName(), *c.refusedApp);
        EXPECT_EQ(problem.message(),
                  QStringLiteral("The DMG can’t be saved inside “%1”. Choose a folder outside the app.")
                      .arg(*c.refusedApp));
        EXPECT_TRUE(question.asked.isEmpty()) << "refused before any question";
    }
}

// The helper row expects the outer Foo.app to be named, not Agent.app.
// PanelFileInANewFolderOfTheApp uses a folder that doesn't exist yet, so the check can't depend on
// the file's folder being there. PanelFileNamedLikeTheApp guards against comparing paths as plain
// text: "Apps/Foo.app.dmg" starts with "Apps/Foo.app" but lies beside the app, and must be
// allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, ExportPlannerInsideApp,
    ::testing::Values(
        InsideAppCase{"DestinationIsTheApp", OutputPlace::destination, "Apps/Foo.app", "Foo.app"},
        InsideAppCase{"DestinationInsideTheApp", OutputPlace::destination, "Apps/Foo.app/Contents",
                      "Foo.app"},
        InsideAppCase{"DestinationInsideAHelperApp", OutputPlace::destination,
                      "Apps/Foo.app/Contents/Helpers/Agent.app", "Foo.app"},
        InsideAppCase{"DestinationThroughALinkToTheApp", OutputPlace::destination, "Link", "Foo.app"},
        InsideAppCase{"DestinationInAnotherAppOfAnyCase", OutputPlace::destination, "Apps/Other.APP/Contents",
                      "Other.APP"},
        InsideAppCase{"DestinationInsideTheProjectsAppOfAnotherName", OutputPlace::destination,
                      "Apps/Tool/Contents", "Tool"},
        InsideAppCase{"DestinationBesideTheApp", OutputPlace::destination, "Apps", std::nullopt},
        InsideAppCase{"PanelFileInsideTheApp", OutputPlace::panel, "Apps/Foo.app/Contents/Foo", "Foo.app"},
        InsideAppCase{"PanelFileInANewFolderOfTheApp", OutputPlace::panel, "Apps/Foo.app/New/Foo.dmg",
                      "Foo.app"},
        InsideAppCase{"PanelFileThroughALink", OutputPlace::panel, "Link/Foo.dmg", "Foo.app"},
        InsideAppCase{"PanelFileNamedLikeTheApp", OutputPlace::panel, "Apps/Foo.app.dmg", std::nullopt},
        InsideAppCase{"PanelFileElsewhere", OutputPlace::panel, "Releases/Foo.dmg", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The name tries to climb out of the folder. Each slash becomes a hyphen and, with no app in the
// project, {appName} becomes "App", so the file name ends in "..-..-etc-evil App.dmg". Two calls
// for the same project must give different names.
TEST(ExportPlanner, PreviewFilesAreNewAndStayInsideThePrivateFolder) {
    QTemporaryDir temporary;
    test::ScopedEnvironment tmp("TMPDIR", temporary.path());
    const DMGProject project = projectNamed(QStringLiteral("../../etc/evil {appName}"));

    const std::optional<QString> first = ExportPlanner::previewURL(project);
    const std::optional<QString> second = ExportPlanner::previewURL(project);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);

    // For user 501 this is vantle-501/Vantle Previews/ below TMPDIR, then a folder for this
    // process. If no run folder name can be made, the "?" makes the comparison below fail instead
    // of reading an empty optional.
    const QString folder = temporary.path() + QStringLiteral("/vantle-") + QString::number(::getuid()) +
                           QStringLiteral("/Vantle Previews/") +
                           PreviewFolder::runFolderName(QCoreApplication::applicationPid()).value_or("?");
    for (const QString& file : {*first, *second}) {
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Preview ")));
        EXPECT_TRUE(file.endsWith(QStringLiteral(" ..-..-etc-evil App.dmg"))) << file.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file)) << "the file itself is not created";
    }
    // lstat reports a link as itself, so a link in the folder's place would not pass with its
    // target's mode. The mask keeps the permission bits, and 0700 leaves access to the owner
    // alone.
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A name longer than the file system takes is shortened before its suffix, and the file
    // can be created.
    for (const QString& name : {QString(400, u'é'), QString(300, u'x'), QString(200, u'é')}) {
        // The limit counts bytes, not characters: é takes two bytes in UTF-8, so 200 of them are
        // 400 bytes and must be cut, although 200 characters would seem to fit.
        const std::optional<QString> longName = ExportPlanner::previewURL(projectNamed(name));
        ASSERT_TRUE(longName);
        EXPECT_LE(QFileInfo(*longName).fileName().toUtf8().size(), 255);
        EXPECT_TRUE(longName->endsWith(QStringLiteral(".dmg")));
        // Opening for writing really creates the file, which proves that the file system accepts
        // the shortened name.
        QFile file(*longName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    }
}

// A preview is looked at once: the fastest image with the volume as it will look, and none of an
// export's checks; everything else is the design as it stands.
TEST(ExportPlanner, APreviewBuildsTheDesignReadOnlyWithoutAnExportsChecks) {
    QTemporaryDir temporary;
    test::ScopedEnvironment tmp("TMPDIR", temporary.path());
    // The four options a preview changes are set to the opposite of what it needs, so one left
    // alone would show. Compression, volume name and window width are set to check that they pass
    // through.
    DMGProject project = projectNamed(QStringLiteral("Foo"));
    project.export_.imageFormat = ImageFormatOption::readWrite;
    project.export_.compression = CompressionFormat::lzma;
    project.export_.useAppIconForVolume = false;
    project.export_.verifyChecksum = true;
    project.export_.mountTest = true;
    project.export_.volumeName = QStringLiteral("Foo Installer");
    project.window.width = 720;

    const std::optional<BuildRequest> request =
        ExportPlanner::previewRequest(project, QStringLiteral("/Apps/Foo.app"));
    ASSERT_TRUE(request);
    // Comparing whole projects, rather than the four fields, also catches a preview that changes
    // something else in the design.
    DMGProject expected = project;
    expected.export_.imageFormat = ImageFormatOption::readOnly;
    expected.export_.useAppIconForVolume = true;
    expected.export_.verifyChecksum = false;
    expected.export_.mountTest = false;
    EXPECT_EQ(request->project, expected);
    EXPECT_EQ(request->appURL, QStringLiteral("/Apps/Foo.app"));
    EXPECT_EQ(QFileInfo(request->outputURL).absolutePath(), *ExportPlanner::previewFolder());
    EXPECT_TRUE(QFileInfo(request->outputURL).fileName().startsWith(QStringLiteral("Preview ")));
    EXPECT_TRUE(request->outputURL.endsWith(QStringLiteral(" Foo.dmg"))) << request->outputURL.toStdString();
    // Preview names are new each time, so there is nothing to overwrite.
    EXPECT_FALSE(request->overwrite);
    EXPECT_FALSE(request->keepWorkFolderOnFailure);
}

// The link takes the place of the private folder and points to a folder this same user owns.
// Checking the owner of the target would therefore not be enough; the link itself has to be
// refused. Both calls give an empty result instead of throwing.
TEST(ExportPlanner, NoPreviewFileWhenThePrivateFolderIsSomeoneElses) {
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    test::ScopedEnvironment tmp("TMPDIR", temporary.path());
    ASSERT_TRUE(QFile::link(elsewhere.path(),
                            temporary.path() + QStringLiteral("/vantle-") + QString::number(::getuid())));
    EXPECT_EQ(ExportPlanner::previewURL(DMGProject()), std::nullopt);
    EXPECT_FALSE(ExportPlanner::previewRequest(DMGProject(), QStringLiteral("/Apps/Foo.app")));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing is made through a planted link";
}

} // namespace
} // namespace vantle
