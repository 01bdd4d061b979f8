// Our security: lists the code-signing identities of this system the way the Mac's keychain
// tool lists them ("find-identity -v -p codesigning"). Nothing else of the keychain exists here.

#include "Platform/Localization.h"
#include "Tools/security/SigningIdentityStore.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    using vantle::localized;
    namespace store = vantle::security::SigningIdentityStore;
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QStringList listing{QStringLiteral("find-identity"), QStringLiteral("-v"), QStringLiteral("-p"),
                              QStringLiteral("codesigning")};
    if (arguments != listing) {
        std::fprintf(
            stderr, "%s\n",
            localized("security: only \"find-identity -v -p codesigning\" is available on this system.")
                .toUtf8()
                .constData());
        return 2;
    }
    const QList<store::Identity> identities = store::validCodeSigningIdentities();
    QByteArray out;
    for (qsizetype i = 0; i < identities.size(); ++i)
        out += QStringLiteral("  %1) %2 \"%3\"\n")
                   .arg(i + 1)
                   .arg(identities[i].hash, identities[i].name)
                   .toUtf8();
    out += QStringLiteral("     %1 valid identities found\n").arg(identities.size()).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
