#include "Features/Signing/NotarySetupMethod.h"

#include "Platform/Localization.h"

namespace vantle::NotarySetupMethods {

QList<NotarySetupMethod> all() {
    return {NotarySetupMethod::appleID, NotarySetupMethod::apiKey};
}

QString rawValue(NotarySetupMethod method) {
    switch (method) {
    case NotarySetupMethod::appleID:
        return QStringLiteral("appleID");
    case NotarySetupMethod::apiKey:
        return QStringLiteral("apiKey");
    }
    return {};
}

std::optional<NotarySetupMethod> fromRawValue(const QString& text) {
    for (NotarySetupMethod method : all()) {
        if (rawValue(method) == text)
            return method;
    }
    return std::nullopt;
}

QString title(NotarySetupMethod method) {
    switch (method) {
    case NotarySetupMethod::appleID:
        return localized("Apple ID");
    case NotarySetupMethod::apiKey:
        return localized("App Store Connect API key");
    }
    return {};
}

} // namespace vantle::NotarySetupMethods
