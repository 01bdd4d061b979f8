#include "Support/ScopedEnvironment.h"

#include <QFile>
#include <QtGlobal>

namespace vantle::test {

ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value) : m_name(name) {
    if (qEnvironmentVariableIsSet(name))
        m_previous = qgetenv(name);
    qputenv(name, QFile::encodeName(value));
}

ScopedEnvironment::~ScopedEnvironment() {
    if (m_previous)
        qputenv(m_name.constData(), *m_previous);
    else
        qunsetenv(m_name.constData());
}

} // namespace vantle::test
