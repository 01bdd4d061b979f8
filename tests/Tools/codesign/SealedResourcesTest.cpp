#include "Tools/codesign/SealedResources.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle::codesign {
namespace {

QByteArray resourcesSealing(const QString& name, const QByteArray& contents) {
    const QByteArray hash = QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toBase64();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>files2</key><dict>"
           "<key>" + name.toUtf8() + "</key><dict><key>hash2</key><data>" + hash +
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
        const QStringList found = SealedResources::problems(resourcesSealing(name, "outside"), bundle, {}, never);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        EXPECT_TRUE(found.first().startsWith(QStringLiteral("file modified: "))) << found.first().toStdString();
    }
}

} // namespace
} // namespace vantle::codesign
