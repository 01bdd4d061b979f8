#pragma once

#include <QString>

namespace vantle {

// Every text a user sees goes through here. The English text is the key, so a translation
// file can be installed later without touching the callers.
QString localized(const char* english);
QString localized(const QString& english);

// Installs the translation of the current locale when the application ships one. Returns
// whether a translation was loaded; English needs none.
bool installTranslations();

} // namespace vantle
