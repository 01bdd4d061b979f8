#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vantle {

// Which kind of new credentials the sheet is given, in the order the picker lists them.
enum class NotarySetupMethod {
    appleID,
    apiKey,
};

namespace NotarySetupMethods {

QList<NotarySetupMethod> all();
// "appleID", "apiKey".
QString rawValue(NotarySetupMethod method);
// Exactly the two raw values; none for anything else.
std::optional<NotarySetupMethod> fromRawValue(const QString& text);
// "Apple ID", "App Store Connect API key".
QString title(NotarySetupMethod method);

} // namespace NotarySetupMethods

} // namespace vantle
