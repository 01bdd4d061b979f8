/*
 * A TemplateLibrary is run against real files in a temporary data folder, covering loading,
 * saving, renaming, removing and lookup by id. The tests put files in place first and construct
 * the library afterwards, so its list starts from what is on disk; later checks compare that list
 * with the folder. Calls that can fail return an optional error, which is why EXPECT_FALSE on
 * save() or rename() means success. Signal spies count how often listeners are told.
 */
#include "Persistence/TemplateLibrary.h"

#include "Models/DMGProject.h"
#include "Models/JSONReader.h"
#include "Models/JSONWriter.h"
#include "PersistenceTestSupport.h"
#include "Support/ScopedEnvironment.h"
#include "Support/WritesFail.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace vantle {
namespace {

using testing::entries;
using testing::readFile;
using testing::writeFile;

// The id and creation time are set after fromProject() so that tests can predict both the file
// name and the place in the list.
DesignTemplate userTemplate(const QString& id, const QString& name, qint64 createdAtSecs) {
    DesignTemplate made = DesignTemplate::fromProject(DMGProject(), name, QStringLiteral("summary"));
    made.id = id;
    made.createdAt = QDateTime::fromSecsSinceEpoch(createdAtSecs, Qt::UTC);
    return made;
}

QByteArray json(const DesignTemplate& designTemplate) {
    return JSONWriter::encodeDocument(designTemplate, JSONWriter::Format::compact);
}

// Reduces a list to its ids, so one comparison checks both which templates are present and their
// order.
QStringList ids(const QList<DesignTemplate>& templates) {
    QStringList result;
    for (const DesignTemplate& designTemplate : templates)
        result.append(designTemplate.id);
    return result;
}

// The order of the members matters: data is built from root, and dataHome then points
// XDG_DATA_HOME at it. The trash is looked up under that variable, so removed files land in the
// temporary folder and not in the user's own trash.
class TemplateLibraryTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString data = root.filePath(QStringLiteral("data"));
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", data};
    QString folder = root.filePath(QStringLiteral("data/Vantle/Templates"));

    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    QString trashed(const QString& name) const { return data + QStringLiteral("/Trash/files/") + name; }
};

// The fixture only names the folder and never creates it, so this is the state before a first
// save.
TEST_F(TemplateLibraryTest, AMissingFolderGivesNoTemplates) {
    TemplateLibrary library(folder);
    EXPECT_TRUE(library.userTemplates().isEmpty());
}

TEST_F(TemplateLibraryTest, ReadsOnlyDecodableDmgtemplateFilesNewestFirst) {
    writeFile(file("A.dmgtemplate"), json(userTemplate("A", "Old", 1000)));
    writeFile(file("renamed.dmgtemplate"), json(userTemplate("B", "New", 2000)));
    writeFile(file("C.dmgtemplate"), json(userTemplate("C", "Same second as A, listed after it", 1000)));
    writeFile(file("D.DMGTEMPLATE"), json(userTemplate("D", "Upper-case extension", 3000)));
    writeFile(file("E.json"), json(userTemplate("E", "Other extension", 3000)));
    writeFile(file("F.dmgtemplate"), "{ damaged");
    writeFile(file("G.dmgtemplate"), R"({"id":"../../escape","name":"x"})");
    // Folders are no template files, whatever their names: passed over, never noted.
    writeFile(file("Folder.dmgtemplate/A.dmgtemplate"), json(userTemplate("I", "Inside a folder", 4000)));
    // A link to a folder has to be passed over just like the folder itself, although its name has
    // the right extension.
    ASSERT_TRUE(QFile::link(file("Folder.dmgtemplate"), file("Linked.dmgtemplate")));

    TemplateLibrary library(folder);
    // B comes first with 2000 seconds; A and C share 1000 and stay in the order A, C. D and E
    // would lead with 3000 if their extensions were accepted. B also shows that the id comes from
    // the content, as its file is called "renamed".
    EXPECT_EQ(ids(library.userTemplates()), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(readFile(file("F.dmgtemplate")), "{ damaged"); // skipped, never touched
    // Said once: a reload finds it again and notes nothing new.
    const QList<SetAsideFile> unreadable{{file("F.dmgtemplate"), file("F.dmgtemplate"), {}},
                                         {file("G.dmgtemplate"), file("G.dmgtemplate"), {}}};
    // Both paths of each entry are the same because these files stay where they are. G is valid
    // JSON, but its id would lead out of the folder, so it counts as unreadable too.
    EXPECT_EQ(library.setAsideFiles(), unreadable);
    // Attached after the first load, so it counts only what the reloads below report.
    QSignalSpy noted(&library, &TemplateLibrary::fileSetAside);
    library.reload();
    EXPECT_EQ(noted.count(), 0);
    EXPECT_EQ(library.setAsideFiles(), unreadable);
    // An empty file is not decodable either. It is the one new finding, so the count goes from 0
    // to 1 while F and G stay silent.
    writeFile(file("H.dmgtemplate"), "");
    library.reload();
    EXPECT_EQ(noted.count(), 1);
}

TEST_F(TemplateLibraryTest, SaveWritesAUserTemplateByItsIDAndListsItFirst) {
    QDir().mkpath(folder);
    TemplateLibrary library(folder);
    QSignalSpy changed(&library, &TemplateLibrary::userTemplatesChanged);
    EXPECT_FALSE(library.save(userTemplate("A", "First", 1000)));
    // A template that claims to be built in loses that flag on saving, both in the list and in the
    // written file.
    DesignTemplate flagged = userTemplate("B", "Second", 2000);
    flagged.isBuiltIn = true;
    EXPECT_FALSE(library.save(flagged));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(ids(library.userTemplates()), (QStringList{"B", "A"}));
    EXPECT_FALSE(library.userTemplates().first().isBuiltIn);
    EXPECT_FALSE(JSONReader::decode<DesignTemplate>(readFile(file("B.dmgtemplate"))).isBuiltIn);

    // Sorted keys, not pretty-printed.
    EXPECT_FALSE(readFile(file("A.dmgtemplate")).contains('\n'));

    // Saving under an existing id overwrites its file and adds no entry. A keeps the last place
    // because its time of 1000 is still older than B's 2000.
    EXPECT_FALSE(library.save(userTemplate("A", "Replaced", 1000)));
    EXPECT_EQ(entries(folder), (QStringList{"A.dmgtemplate", "B.dmgtemplate"}));
    EXPECT_EQ(library.userTemplates().last().name, QStringLiteral("Replaced"));

    library.reload(); // nothing changed on disk: no one is told
    // One signal for each of the three saves and none for the reload.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(TemplateLibraryTest, RenameKeepsThePlaceAndStoresItAsAUserTemplate) {
    writeFile(file("A.dmgtemplate"), json(userTemplate("A", "Old", 1000)));
    writeFile(file("B.dmgtemplate"), json(userTemplate("B", "Newer", 2000)));
    TemplateLibrary library(folder);
    // The spaces around the name are kept, so any trimming is up to the caller.
    EXPECT_FALSE(library.rename(QStringLiteral("A"), QStringLiteral("  Renamed  ")));
    EXPECT_EQ(ids(library.userTemplates()), (QStringList{"B", "A"}));
    EXPECT_EQ(library.userTemplates().last().name, QStringLiteral("  Renamed  "));
    // An unknown id is no error and must not create a file.
    EXPECT_FALSE(library.rename(QStringLiteral("missing"), QStringLiteral("x")));
    EXPECT_EQ(entries(folder), (QStringList{"A.dmgtemplate", "B.dmgtemplate"}));
}

TEST_F(TemplateLibraryTest, AnUndecodableFileInTheWayOfASaveIsKeptAside) {
    writeFile(file("A.dmgtemplate"), "{ damaged");
    TemplateLibrary library(folder);
    // The save needs the name A.dmgtemplate, which the damaged file occupies. That file is moved
    // to a new name with its bytes unchanged, so the user can still get at it.
    EXPECT_FALSE(library.save(userTemplate("A", "Fresh", 1000)));
    EXPECT_EQ(ids(library.userTemplates()), QStringList{"A"});
    // Only the beginning and the end of the new name are checked; what stands between them is left
    // open.
    const QStringList aside = entries(folder).filter(QStringLiteral("A (damaged "));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside.first().endsWith(QStringLiteral(").dmgtemplate")));
    EXPECT_EQ(readFile(file(aside.first())), "{ damaged");
}

// A full disk while saving and renaming: the template's file stays whole and keeps its name, the
// list is as it was, and the reason names the file.
TEST_F(TemplateLibraryTest, ASaveThatFailsKeepsTheOldFileWhole) {
    writeFile(file("A.dmgtemplate"), json(userTemplate("A", "Old", 1000)));
    TemplateLibrary library(folder);
    const QByteArray before = readFile(file("A.dmgtemplate"));
    // Kept outside the block so that the checks run after WritesFail is gone and can read the
    // folder normally.
    std::optional<FileSystemError> renamed, saved;
    {
        test::WritesFail full;
        renamed = library.rename(QStringLiteral("A"), QStringLiteral("Renamed"));
        saved = library.save(userTemplate("N", "New", 2000));
    }
    ASSERT_TRUE(renamed);
    EXPECT_TRUE(renamed->message().contains(QStringLiteral("“A.dmgtemplate”")))
        << renamed->message().toStdString();
    ASSERT_TRUE(saved);
    EXPECT_EQ(readFile(file("A.dmgtemplate")), before);
    // The failed save of N must not leave a file of its own either.
    EXPECT_EQ(entries(folder), QStringList{"A.dmgtemplate"});
    EXPECT_EQ(library.userTemplates().first().name, QStringLiteral("Old"));
    EXPECT_EQ(ids(library.userTemplates()), QStringList{"A"});
}

TEST_F(TemplateLibraryTest, ABuiltInIDFindsTheBuiltInEvenWhenAUserFileCarriesIt) {
    const DesignTemplate& builtIn = DesignTemplate::builtIn().first();
    // The file carries a built-in id under an unrelated file name. A lookup by that id still has
    // to give the built-in, or a stray file could replace it.
    writeFile(file("copy.dmgtemplate"), json(userTemplate(builtIn.id, "Impostor", 1000)));
    writeFile(file("U.dmgtemplate"), json(userTemplate("U", "User", 1000)));
    TemplateLibrary library(folder);
    EXPECT_EQ(library.findTemplate(builtIn.id)->name, builtIn.name);
    EXPECT_EQ(library.findTemplate(QStringLiteral("U"))->name, QStringLiteral("User"));
    EXPECT_FALSE(library.findTemplate(std::nullopt));
    EXPECT_FALSE(library.findTemplate(QStringLiteral("nothing")));
}

TEST_F(TemplateLibraryTest, DeleteMovesTheFileToTheTrash) {
    writeFile(file("A.dmgtemplate"), json(userTemplate("A", "Doomed", 1000)));
    writeFile(file("other.dmgtemplate"), json(userTemplate("B", "Named otherwise", 1000)));
    TemplateLibrary library(folder);
    QSignalSpy changed(&library, &TemplateLibrary::userTemplatesChanged);

    EXPECT_FALSE(library.remove(QStringLiteral("A")));
    // Removal goes by the file name made from the id. B was read from other.dmgtemplate, so there
    // is no B.dmgtemplate to move: an error comes back, B stays listed and no signal is sent.
    EXPECT_TRUE(library.remove(QStringLiteral("B"))); // its file is not named by its id: it stays
    EXPECT_EQ(ids(library.userTemplates()), QStringList{"B"});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(trashed("A.dmgtemplate")));
    // The freedesktop.org trash keeps a .trashinfo file beside each trashed file, from which a
    // file manager can restore it.
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/Trash/info/A.dmgtemplate.trashinfo")));
}

TEST_F(TemplateLibraryTest, IDsNeverLeadOutOfTheFolder) {
    QDir().mkpath(folder);
    const QString outside = root.filePath(QStringLiteral("data/Vantle/escape.dmgtemplate"));
    writeFile(outside, "precious");
    TemplateLibrary library(folder);
    // From the Templates folder, "../escape" with the extension added is exactly the outside file,
    // and "a/../../escape" comes to the same once its dots are resolved. Removing such an id does
    // nothing and reports no error, while saving it reports one.
    for (const QString& id :
         {QStringLiteral("../escape"), QStringLiteral(".."), QStringLiteral("a/../../escape")}) {
        EXPECT_FALSE(library.remove(id));
        EXPECT_TRUE(library.save(userTemplate(id, "Evil", 1000)));
    }
    EXPECT_EQ(readFile(outside), "precious");
    EXPECT_TRUE(entries(data + QStringLiteral("/Trash/files")).isEmpty());
    EXPECT_TRUE(entries(folder).isEmpty());
}

} // namespace
} // namespace vantle
