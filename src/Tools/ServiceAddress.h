#pragma once

#include "Platform/Error.h"

#include <QUrl>

namespace vantle::tools {

// An address from the environment that a tool refuses to send to: one line naming the variable.
class ServiceAddressError : public Error {
public:
    using Error::Error;
};

// The outside addresses our tools talk to (the time-stamping authority, the notary service, the
// upload endpoint, the ticket lookup) are fixed defaults. An environment variable may replace
// one, for tests and private mirrors, but never with an address a request could be read or
// altered on the way to: only https, or plain http to this computer itself.
namespace ServiceAddress {

// Whether `address` may be used: https with a host, or http on a loopback host (127.0.0.1,
// ::1, localhost); never with a user name or password in it.
bool isAllowed(const QUrl& address);

// The address `variable` names when it is set and not empty, else `defaultAddress`. Throws
// ServiceAddressError when the variable's value is no address or is not allowed.
QUrl resolve(const char* variable, const QUrl& defaultAddress);

} // namespace ServiceAddress

} // namespace vantle::tools
