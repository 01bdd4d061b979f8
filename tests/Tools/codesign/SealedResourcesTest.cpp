#include "Tools/codesign/SealedResources.h"

#include "Support/PermissionsBind.h"
#include "Tools/codesign/SignatureError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantle::codesign {
namespace {

QByteArray resourcesSealing(const QString& name, const QByteArray& contents) {
    const QByteArray hash = QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toBase64();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>files2</key><dict>"
           "<key>" +
           name.toUtf8() + "</key><dict><key>hash2</key><data>" + hash +
           "</data></dict></dict></dict></plist>\n";
}

// A sealed name is the bundle's own text: one that climbs out of the bundle, directly or through
// a folder link, is a modification and the file outside is never read as if it were sealed.
TEST(SealedResources, NamesLeadingOutOfTheBundleAreModificationsNotReads) {
    QTemporaryDir root;
    const QString bundle = root.filePath(QStringLiteral("App.app/Contents"));
    ASSERT_TRUE(QDir().mkpath(bundle));
    QFile outside(root.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("outside");
    outside.close();
    ASSERT_TRUE(QFile::link(root.path(), bundle + QStringLiteral("/Resources")));

    const auto never = [](const QString&) -> QByteArray { return {}; };
    for (const QString& name : {QStringLiteral("../../secret.txt"), QStringLiteral("Resources/secret.txt"),
                                root.filePath(QStringLiteral("secret.txt"))}) {
        const QStringList found =
            SealedResources::problems(resourcesSealing(name, "outside"), bundle, {}, never);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        EXPECT_TRUE(found.first().startsWith(QStringLiteral("file modified: ")))
            << found.first().toStdString();
    }
}

// Every item the seal does not name is reported once, in name order, folder by folder: dot files
// too, and a link (to a folder, or leading nowhere) as itself, never entered.
TEST(SealedResources, ItemsTheSealDoesNotNameAreAddedFilesAndLinksAreNotEntered) {
    QTemporaryDir root;
    const QString bundle = root.filePath(QStringLiteral("App.app/Contents"));
    const QString longName = QFile::decodeName(QByteArray("\xc3\xa9").repeated(127) + 'x');
    const auto write = [&](const QString& relative, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(bundle + u'/' + relative).path());
        QFile file(bundle + u'/' + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("Resources/sealed.txt"), "sealed");
    write(QStringLiteral("Resources/extra.txt"), "extra");
    write(QStringLiteral(".hidden"), "hidden");
    write(longName, "long");
    QDir().mkpath(root.filePath(QStringLiteral("Elsewhere")));
    QFile(root.filePath(QStringLiteral("Elsewhere/inside.txt"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("Elsewhere")), bundle + QStringLiteral("/Frameworks")));
    ASSERT_TRUE(QFile::link(QStringLiteral("nowhere"), bundle + QStringLiteral("/dangling")));

    const auto never = [](const QString&) -> QByteArray { return {}; };
    const QStringList found = SealedResources::problems(
        resourcesSealing(QStringLiteral("Resources/sealed.txt"), "sealed"), bundle, {}, never);

    QStringList expected;
    for (const QString& added : {QStringLiteral(".hidden"), QStringLiteral("Frameworks"),
                                 QStringLiteral("dangling"), longName, QStringLiteral("Resources/extra.txt")})
        expected.append(QStringLiteral("file added: ") + bundle + u'/' + added);
    EXPECT_EQ(found, expected);
}

// A folder of the bundle that cannot be read may hide added files: it is a problem of its own,
// never a folder that holds nothing.
TEST(SealedResources, AFolderThatCannotBeReadIsAProblem) {
    QTemporaryDir root;
    const QString bundle = root.filePath(QStringLiteral("App.app/Contents"));
    const QString hidden = bundle + QStringLiteral("/Private");
    ASSERT_TRUE(QDir().mkpath(hidden));
    QFile added(hidden + QStringLiteral("/added.txt"));
    ASSERT_TRUE(added.open(QIODevice::WriteOnly));
    added.close();
    QFile sealed(bundle + QStringLiteral("/sealed.txt"));
    ASSERT_TRUE(sealed.open(QIODevice::WriteOnly));
    sealed.write("sealed");
    sealed.close();
    ASSERT_EQ(::chmod(QFile::encodeName(hidden).constData(), 0300), 0);

    const auto never = [](const QString&) -> QByteArray { return {}; };
    QStringList found;
    {
        const test::PermissionsBind permissions;
        if (!permissions.holds())
            GTEST_SKIP() << "the superuser's capabilities cannot be set aside here";
        found = SealedResources::problems(resourcesSealing(QStringLiteral("sealed.txt"), "sealed"), bundle,
                                          {}, never);
    }
    ::chmod(QFile::encodeName(hidden).constData(), 0700);
    EXPECT_EQ(found, QStringList{QStringLiteral("cannot read folder: ") + hidden});
}

// A binary seal whose one name holds a NUL in UTF-16 made libplist abort the whole tool; the
// name now names no file of the bundle, which the verdict says.
TEST(SealedResources, ASealWithANulInANameIsInvalidNotACrash) {
    QTemporaryDir root;
    const QByteArray seal = QByteArray::fromHex(
        "62706c6973743030d101025566696c6573d103046300e9000000624178080b11141b00000000000001010000000000000005"
        "0000000000000000000000000000001d");
    const auto never = [](const QString&) -> QByteArray { return {}; };
    // The name is read as it is, NUL and all: no file of the bundle can have it.
    const QStringList problems = SealedResources::problems(seal, root.path(), {}, never);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().startsWith(QStringLiteral("file modified: ")))
        << problems.first().toStdString();
    EXPECT_EQ(SealedResources::summary(seal), QStringLiteral("version=1 rules=0 files=1"));
}

} // namespace
} // namespace vantle::codesign
