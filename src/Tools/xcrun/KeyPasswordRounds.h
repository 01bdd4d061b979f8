#pragma once

#include <QByteArray>
#include <cstdint>

namespace vantle::xcrun {

// The most work any encrypted private key in the PEM bytes asks of the password step before it
// can be read: the PBKDF2 or PKCS #12 iteration count, or scrypt's N × r × p; 0 when no key is
// encrypted. A count the file cannot state plainly (a damaged block) is the largest one, so the
// caller refuses it rather than starting the work.
uint64_t keyPasswordRounds(const QByteArray& pem);

} // namespace vantle::xcrun
