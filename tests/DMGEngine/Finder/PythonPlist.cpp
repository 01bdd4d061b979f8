/*
 * Writes a property list to a temporary file, has python3 decode it and turns the JSON it prints
 * into a QJsonObject that tests can compare with values built by `typed`.
 */
#include "PythonPlist.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace vantle::PythonPlist {

QJsonObject decoded(const QByteArray& plist) {
    QTemporaryFile file;
    // The flush matters because python3 opens the file by name and would not see bytes still held
    // in Qt's buffer.
    if (!file.open() || file.write(plist) != plist.size() || !file.flush()) {
        ADD_FAILURE() << "the property list could not be written to a temporary file";
        return {};
    }
    const char* script = R"(
import json, plistlib, sys
with open(sys.argv[1], 'rb') as f:
    data = f.read()
assert data.startswith(b'bplist00')
value = plistlib.loads(data, fmt=plistlib.FMT_BINARY)
out = {k: [type(v).__name__, v.hex() if isinstance(v, bytes) else v] for k, v in value.items()}
print(json.dumps(out))
)";
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), file.fileName()});
    // Covers a python3 that does not start, one still running after 30 seconds, and a script ended
    // by its assert or by plistlib's error.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QJsonArray typed(const char* type, const QJsonValue& value) {
    return QJsonArray{QString::fromLatin1(type), value};
}

bool available() {
    return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty();
}

} // namespace vantle::PythonPlist
