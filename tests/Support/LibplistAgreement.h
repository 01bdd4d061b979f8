#pragma once

#include "Platform/PropertyList.h"

#include <QByteArrayView>
#include <QString>

namespace vantle::test {

// Where our reading of property-list bytes differs from libplist's (empty when they agree or
// libplist cannot read them): the same types, strings, data, numbers and booleans, arrays of the
// same length, dictionaries with the same keys, each found with the value libplist finds
// (libplist keeps a binary list's repeated key twice and finds the first). libplist cuts ASCII
// strings and keys at a NUL; a list with a key holding one is not compared, nor XML that declares
// an encoding other than UTF-8 (libplist reads every one as UTF-8). Only for lists
// libplist can read without harm: small, shallow, few shared references.
QString libplistDisagreement(QByteArrayView bytes, const platform::PropertyList& ours);

} // namespace vantle::test
