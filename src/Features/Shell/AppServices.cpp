#include "Features/Shell/AppServices.h"

#include "Persistence/AppFolders.h"
#include "Platform/UserDefaults.h"

namespace vantle {

AppServices::AppServices(QObject* parent)
    : QObject(parent), m_templates(AppFolders::sub(QStringLiteral("Templates"))),
      m_presets(AppFolders::support() + QStringLiteral("/ExportPresets.json")),
      m_assets(AppFolders::sub(QStringLiteral("Assets"))),
      m_recents(QString::fromLatin1(platform::UserDefaultKeys::recentProjectPaths)) {}

} // namespace vantle
