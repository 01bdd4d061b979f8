/*
 * Checks that the preflight view keeps its rows in step with the project, the app's signature and
 * the disk. Edits arrive through the editor, the signature from an inspection that runs on a
 * thread pool, and changes on disk are noticed when the view is shown again. The fixture holds all
 * of these and replaces the signing tools with a function that records each path it is asked
 * about.
 */
#include "Features/Export/ExportPreflightView.h"

#include "Components/ChecklistView.h"
#include "Features/Editing/ProjectEditor.h"
#include "Services/SignatureInspection.h"

#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace vantle {
namespace {

QStringList titles(const QList<CheckItem>& rows) {
    QStringList list;
    for (const CheckItem& row : rows)
        list << row.title;
    return list;
}

// An editor over a project whose app "Foo" exists, and signing tools that report an ad-hoc
// signature for every file, noting the files they were asked about.
struct PreflightViewFixture {
    QTemporaryDir root;
    DMGProject project;
    // Both functions work on the fixture's own project through this, so the fixture must stay
    // where it was built and outlive the editor.
    ProjectEditor editor{ProjectBinding{[this]() -> const DMGProject& { return project; },
                                        [this](const DMGProject& written) { project = written; }}};
    QThreadPool pool;
    QMutex mutex;
    QStringList inspected;

    PreflightViewFixture() {
        QDir().mkpath(root.filePath(QStringLiteral("Foo.app")));
        project.app = AppReference{};
        project.app->path = root.filePath(QStringLiteral("Foo.app"));
        project.app->name = QStringLiteral("Foo");
        project.appItem.label = QStringLiteral("Foo.app");
    }

    SignatureInspection* inspection() {
        return new SignatureInspection(
            pool, [this](const QString& path, SignatureReport::Target, const CancellationToken&) {
                // The function is run for the pool, away from the test's thread, so the list of
                // paths is filled under the mutex.
                QMutexLocker lock(&mutex);
                inspected << path;
                SignatureReport report = SignatureReport::empty(SignatureReport::Target::app);
                report.isSigned = true;
                report.isAdHoc = true;
                return report;
            });
    }
};

TEST(ExportPreflightView, FollowsTheProjectAndTheAppsSignature) {
    PreflightViewFixture f;
    ExportPreflightView view(f.editor, f.inspection());

    EXPECT_EQ(titles(view.rows()), (QStringList{"App found", "Ready"})) << "before the signature lands";
    // Waiting runs the event loop, which lets the report reach the view. The ad-hoc signature is a
    // warning, so its row replaces "Ready" and the count stays 2; hence the check of the title
    // too.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.rows().size() == 2 && view.rows()[1].title == "App signature"; }));
    EXPECT_EQ(titles(view.rows()), (QStringList{"App found", "App signature"}));
    EXPECT_EQ(f.inspected, QStringList{f.project.app->path});

    // Rows that say the same are kept, not rebuilt.
    QWidget* first = view.list()->row(0);
    view.refresh();
    EXPECT_EQ(view.list()->row(0), first);

    // Differs from the app's "Foo.app" in letter case only, so the names clash. The rows are read
    // right after the change, without waiting.
    f.editor.change(QStringLiteral("Label"),
                    [](DMGProject& p) { p.applicationsItem.label = QStringLiteral("foo.APP"); });
    EXPECT_EQ(titles(view.rows()), (QStringList{"App found", "App signature", "Item names"}));

    // Another app that is not there: no signature is asked for, and the report goes.
    f.editor.change(QStringLiteral("App"),
                    [&](DMGProject& p) { p.app->path = f.root.filePath(QStringLiteral("Gone.app")); });
    EXPECT_EQ(titles(view.rows()), (QStringList{"App missing", "Item names"}));
    // An inspection wrongly started for the missing app would be recorded by the time the pool is
    // idle, so the count of 1 means something.
    f.pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.inspected.size(), 1);
}

TEST(ExportPreflightView, ShowingThePageAgainSeesFilesChangedMeanwhile) {
    PreflightViewFixture f;
    f.project.export_.destinationPath = f.root.path();
    f.project.export_.fileName = QStringLiteral("Foo");
    ExportPreflightView view(f.editor, f.inspection());
    view.hide();
    QFile file(f.root.filePath(QStringLiteral("Foo.dmg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Creating the file touches neither the project nor the view, so the hidden view still has its
    // earlier rows.
    EXPECT_FALSE(titles(view.rows()).contains("File exists"));

    view.show();
    EXPECT_TRUE(titles(view.rows()).contains("File exists"));
}

} // namespace
} // namespace vantle
