#include "Persistence/AppFolders.h"

#include "Platform/UserFolders.h"

#include <QDir>

namespace vantle::AppFolders {

namespace {

QString created(const QString& path) {
    QDir().mkpath(path);
    return path;
}

} // namespace

QString support() {
    return created(platform::UserFolders::applicationSupport() + QStringLiteral("/Vantle"));
}

QString logs() {
    return created(platform::UserFolders::logs() + QStringLiteral("/Vantle"));
}

QString sub(const QString& name) {
    return created(support() + QLatin1Char('/') + name);
}

} // namespace vantle::AppFolders
