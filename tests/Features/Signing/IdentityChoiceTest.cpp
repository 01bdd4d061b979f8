#include "Features/Signing/IdentityChoice.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

const SigningIdentity kDevelopment{QStringLiteral("AAAA"), QStringLiteral("Apple Development: Ann (T1)")};
const SigningIdentity kFirstDeveloperID{QStringLiteral("BBBB"),
                                        QStringLiteral("Developer ID Application: Ann (T1)")};
const SigningIdentity kSecondDeveloperID{QStringLiteral("CCCC"),
                                         QStringLiteral("Developer ID Application: Bob (T2)")};

TEST(IdentityChoice, TheStoredIdentitySurvivesUnlessAWorkingListingSaysOtherwise) {
    struct Case {
        const char* name;
        QString stored;
        IdentityChoice::Listing listing;
        QString expected;
    };
    const QList<SigningIdentity> all{kDevelopment, kFirstDeveloperID, kSecondDeveloperID};
    const Case cases[] = {
        {"nothing stored: the first Developer ID", {}, all, kFirstDeveloperID.hash},
        {"a listed development identity stays", kDevelopment.hash, all, kDevelopment.hash},
        {"a listed Developer ID stays", kSecondDeveloperID.hash, all, kSecondDeveloperID.hash},
        {"not listed: replaced", QStringLiteral("GONE"), all, kFirstDeveloperID.hash},
        {"not listed, no Developer ID: cleared", QStringLiteral("GONE"), QList{kDevelopment}, {}},
        {"an empty keychain clears", kFirstDeveloperID.hash, QList<SigningIdentity>{}, {}},
        {"listing failed or cancelled: kept", kFirstDeveloperID.hash, std::nullopt, kFirstDeveloperID.hash},
        {"listing failed, nothing stored", {}, std::nullopt, {}},
        {"the prefix is case-sensitive",
         {},
         QList{SigningIdentity{QStringLiteral("DDDD"), QStringLiteral("developer id application: x")}},
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdentityChoice::automatic(c.stored, c.listing), c.expected) << c.name;
}

} // namespace
} // namespace vantle
