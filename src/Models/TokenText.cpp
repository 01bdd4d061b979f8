#include "Models/TokenText.h"

#include "Platform/Localization.h"

namespace vantle::TokenText {

QString resolve(const QString& text, const std::optional<AppReference>& app) {
    if (!text.contains(u'{'))
        return text;
    QString result = text;
    result.replace(QStringLiteral("{appName}"), app ? app->name : localized("App"));
    result.replace(QStringLiteral("{version}"), app && app->version ? *app->version : QStringLiteral("1.0"));
    result.replace(QStringLiteral("{build}"), app && app->build ? *app->build : QStringLiteral("1"));
    return result;
}

} // namespace vantle::TokenText
