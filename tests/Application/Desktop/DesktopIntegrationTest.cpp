/*
 * Checks the desktop files in the build's share folder as a desktop would use them: the entry's
 * keys and icons, the XML that declares the project type, and the lookup of a file name through
 * Qt's MIME database. The entry, the XML and the lookup are each compared with the same type name,
 * so a change to one of them alone fails a test. The validator test runs an external tool and is
 * skipped where that is not installed.
 */
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

// What the build lays out in build/share for the desktop (and the install puts under the prefix):
// the desktop entry, the package type and the icons.
namespace vantle {
namespace {

const QString kShare = QStringLiteral(VANTLE_BUILD_SHARE_DIR);
const QString kProjectType = QStringLiteral("application/x-vantle-project");

// A file that cannot be opened gives an empty map, so the comparisons fail on empty values.
// Section headings are not told apart: a key repeated in a later section replaces the earlier one.
QMap<QString, QString> desktopEntry() {
    QFile file(kShare + QStringLiteral("/applications/vantle.desktop"));
    QMap<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Splits at the first equals sign: "Exec=vantle %F" gives "Exec" and "vantle %F", and a
        // later sign stays in the value. Lines without one (-1) or starting with one (0) are
        // dropped.
        if (equals > 0)
            keys.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return keys;
}

TEST(DesktopIntegration, TheDesktopEntryOpensPackagesOfTheProjectType) {
    const QMap<QString, QString> entry = desktopEntry();
    EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Vantle"));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("vantle %F"));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), QStringLiteral("vantle"));
    EXPECT_EQ(entry.value(QStringLiteral("Categories")), QStringLiteral("Development;"));
    // The whole value is compared, closing semicolon included, so a second type in the list would
    // fail here.
    EXPECT_EQ(entry.value(QStringLiteral("MimeType")), kProjectType + QLatin1Char(';'));
    for (const QString& icon :
         {QStringLiteral("scalable/apps/vantle.svg"), QStringLiteral("16x16/apps/vantle.png"),
          QStringLiteral("512x512/apps/vantle.png")})
        EXPECT_TRUE(QFile::exists(kShare + QStringLiteral("/icons/hicolor/") + icon)) << icon.toStdString();
}

TEST(DesktopIntegration, TheDesktopEntryPassesTheValidator) {
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess process;
    // Puts both output streams into one, so a message counts whichever of them it is written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, {kShare + QStringLiteral("/applications/vantle.desktop")});
    // Also false when the validator could not be started.
    ASSERT_TRUE(process.waitForFinished());
    const QString output = QString::fromUtf8(process.readAll());
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    // Stricter than the exit code: a remark printed by a run that ends with 0 still fails the
    // test.
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
}

TEST(DesktopIntegration, ThePackageTypeIsAFolderNamedStarDotVantle) {
    QFile file(kShare + QStringLiteral("/mime/packages/vantle.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Each match in the loop overwrites the one before, so of several globs or comments the last
    // is compared.
    QString type, comment, parent, glob;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Reads the element the reader stands on, so it has to be called before the reader moves
        // on. A missing attribute gives an empty string.
        const auto attribute = [&](const char* name) {
            return xml.attributes().value(QLatin1String(name)).toString();
        };
        if (xml.name() == QLatin1String("mime-type"))
            type = attribute("type");
        else if (xml.name() == QLatin1String("sub-class-of"))
            parent = attribute("type");
        else if (xml.name() == QLatin1String("glob"))
            glob = attribute("pattern");
        else if (xml.name() == QLatin1String("comment"))
            comment = xml.readElementText();
    }
    // The loop also ends at malformed XML, since atEnd() is then true; only this check tells that
    // from a proper end.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(type, kProjectType);
    EXPECT_EQ(comment, QStringLiteral("Vantle project"));
    EXPECT_EQ(parent, QStringLiteral("inode/directory"));
    EXPECT_EQ(glob, QStringLiteral("*.vantle"));
}

// The lookup by name, on the build's share folder alone, as scripts/run.sh offers it. A real
// folder is typed inode/directory by shared-mime-info whatever its name.
TEST(DesktopIntegration, TheNameStarDotVantleLooksUpAsTheProjectType) {
    // Read once per process: set before the first lookup (each ctest entry is a process of its own).
    qputenv("XDG_DATA_DIRS", kShare.toUtf8() + ":/usr/share");
    const QMimeDatabase types;
    // MatchExtension goes by the name alone, so Demo.vantle does not have to exist.
    EXPECT_EQ(types.mimeTypeForFile(QStringLiteral("Demo.vantle"), QMimeDatabase::MatchExtension).name(),
              kProjectType);
    EXPECT_TRUE(types.mimeTypeForName(kProjectType).inherits(QStringLiteral("inode/directory")));
}

} // namespace
} // namespace vantle
