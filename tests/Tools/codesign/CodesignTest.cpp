#include "TestDisk.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using platform::udif::test::run;
using platform::udif::test::toolPath;

// On what is not signed, every command line the system runs fails and says why: nothing may
// read as a valid signature.
TEST(Codesign, NeverClaimsASignatureHolds) {
    QTemporaryDir folder;
    const QString app = folder.filePath(QStringLiteral("Demo.app"));
    QDir().mkpath(app);
    const QString dmg = folder.filePath(QStringLiteral("final.dmg"));
    platform::udif::test::writeFile(dmg, "dmg");
    const struct {
        QStringList arguments;
        const char* expected;
    } lines[] = {
        {{"--verify", "--strict", app}, "not signed at all"},
        {{"--verify", "--deep", "--strict", app}, "not signed at all"},
        {{"--verify", "--deep", "--strict", "--verbose=2", app}, "not signed at all"},
        {{"-dvvv", app}, "not signed at all"},
        {{"--sign", "0123456789ABCDEF0123456789ABCDEF01234567", "--timestamp", "--force", "--verbose", dmg},
         "no identity found"},
        {{"--verify", "--strict", folder.filePath(QStringLiteral("missing.app"))}, "No such file"},
        {{"--bogus", app}, "unknown option"},
        {{app}, "Usage"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.arguments.join(QLatin1Char(' ')).toStdString());
        const auto result = run(toolPath(QStringLiteral("codesign")), line.arguments);
        EXPECT_NE(result.status, 0);
        const QByteArray all = result.out + result.err;
        EXPECT_TRUE(all.contains(line.expected)) << all.toStdString();
        EXPECT_FALSE(all.contains("Signature=")) << all.toStdString();
        EXPECT_FALSE(all.contains("valid on disk")) << all.toStdString();
    }
    EXPECT_EQ(platform::udif::test::readFile(dmg), QByteArray("dmg"));
}

} // namespace
} // namespace vantle
