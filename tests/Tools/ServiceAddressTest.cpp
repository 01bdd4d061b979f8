#include "Tools/ServiceAddress.h"

#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using tools::ServiceAddressError;
namespace ServiceAddress = tools::ServiceAddress;

const QUrl kDefault(QStringLiteral("https://service.example.com/v1"));
constexpr const char* kVariable = "VANTLE_TEST_SERVICE_URL";

TEST(ServiceAddress, OnlyHTTPSOrLoopbackHTTPMayReplaceTheDefault) {
    const struct {
        const char* value;
        bool allowed;
    } cases[] = {
        {"https://mirror.example.org/ts", true},
        {"HTTPS://mirror.example.org", true},
        {"http://127.0.0.1:8080/ts", true},
        {"http://[::1]:9000/", true},
        {"http://localhost:1234", true},
        {"http://LOCALHOST:1234", true},
        {"http://mirror.example.org/ts", false},  // plain http to another computer
        {"http://127.0.0.1.example.org/", false}, // only looks like the loopback address
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///tmp/answer", false},
        {"https://user:secret@mirror.example.org/", false},
        {"https:///no-host", false},
        {"mirror.example.org", false},
        {"not an address at all", false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.value);
        const test::ScopedEnvironment environment(kVariable, QString::fromUtf8(entry.value));
        if (entry.allowed) {
            EXPECT_EQ(ServiceAddress::resolve(kVariable, kDefault), QUrl(QString::fromUtf8(entry.value)));
        } else {
            try {
                ServiceAddress::resolve(kVariable, kDefault);
                ADD_FAILURE() << "accepted";
            } catch (const ServiceAddressError& error) {
                // One line that names the variable, so the user knows what to fix.
                EXPECT_TRUE(error.message().contains(QLatin1String(kVariable)));
                EXPECT_FALSE(error.message().contains(QLatin1Char('\n')));
            }
        }
    }
}

TEST(ServiceAddress, AnUnsetOrEmptyVariableKeepsTheDefault) {
    EXPECT_EQ(ServiceAddress::resolve(kVariable, kDefault), kDefault);
    const test::ScopedEnvironment empty(kVariable, QString());
    EXPECT_EQ(ServiceAddress::resolve(kVariable, kDefault), kDefault);
}

} // namespace
} // namespace vantle
