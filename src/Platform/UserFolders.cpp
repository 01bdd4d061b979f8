#include "Platform/UserFolders.h"

#include <QDir>
#include <QtGlobal>

namespace vantle::platform::UserFolders {

namespace {

QString fromEnvironment(const char* variable, const char* fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(home() + QLatin1Char('/') + QLatin1String(fallbackUnderHome));
}

} // namespace

QString home() {
    return QDir::homePath();
}

QString dataHome() {
    return fromEnvironment("XDG_DATA_HOME", ".local/share");
}

QString configHome() {
    return fromEnvironment("XDG_CONFIG_HOME", ".config");
}

QString stateHome() {
    return fromEnvironment("XDG_STATE_HOME", ".local/state");
}

QString cacheHome() {
    return fromEnvironment("XDG_CACHE_HOME", ".cache");
}

QString applicationSupport() {
    return dataHome();
}

QString logs() {
    return stateHome();
}

} // namespace vantle::platform::UserFolders
