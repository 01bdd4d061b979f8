/*
 * Decides which address a tool may contact, letting an environment variable replace the default
 * only if isAllowed accepts it.
 */
#include "Tools/ServiceAddress.h"

#include "Platform/Localization.h"

#include <QStringList>

namespace vantle::tools::ServiceAddress {

bool isAllowed(const QUrl& address) {
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    static const QStringList kLoopbackHosts{QStringLiteral("127.0.0.1"), QStringLiteral("::1"),
                                            QStringLiteral("localhost")};
    return scheme == QLatin1String("http") && kLoopbackHosts.contains(address.host().toLower());
}

QUrl resolve(const char* variable, const QUrl& defaultAddress) {
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        return defaultAddress;
    // Strict parsing makes a malformed value invalid instead of repairing it, so isAllowed refuses
    // it. The default address is returned above without this check.
    const QUrl address(value, QUrl::StrictMode);
    if (!isAllowed(address))
        throw ServiceAddressError(
            localized("%1 must be an https address or an http address on this computer (127.0.0.1, ::1, "
                      "localhost); \"%2\" was refused.")
                .arg(QString::fromLatin1(variable), value));
    return address;
}

} // namespace vantle::tools::ServiceAddress
