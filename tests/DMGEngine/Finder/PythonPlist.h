#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace vantle::PythonPlist {

// What python3's plistlib, an independent reader, makes of a binary property list: each key
// with its Python type name and value (data as hex). Empty, with a test failure, when it refuses.
QJsonObject decoded(const QByteArray& plist);

// [type name, value], as `decoded` gives each key.
QJsonArray typed(const char* type, const QJsonValue& value);

// Whether python3 can be run; tests that need it skip without it.
bool available();

} // namespace vantle::PythonPlist
