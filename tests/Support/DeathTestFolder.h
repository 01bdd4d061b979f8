#pragma once

#include "Support/ScopedEnvironment.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vantle::test {

// A temporary folder for a death test of the "threadsafe" style, which runs the test's body again
// in a new process that dies without unwinding: that second run works in the first run's folder
// (handed on in the environment) instead of making one it would leave behind.
class DeathTestFolder {
public:
    DeathTestFolder();
    DeathTestFolder(const DeathTestFolder&) = delete;
    DeathTestFolder& operator=(const DeathTestFolder&) = delete;

    // Whether this is the run that dies; what the first run prepared is there already.
    bool isSecondRun() const { return !m_own; }
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

private:
    std::unique_ptr<QTemporaryDir> m_own;
    QString m_path;
    std::unique_ptr<ScopedEnvironment> m_handedOn;
};

} // namespace vantle::test
