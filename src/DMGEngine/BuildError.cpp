#include "DMGEngine/BuildError.h"

#include "Platform/Localization.h"

namespace vantle {

BuildError::BuildError(Kind kind, QString message, QString payload, BuildStep step,
                       std::exception_ptr underlying, QString underlyingMessage)
    : Error(std::move(message)), m_kind(kind), m_payload(std::move(payload)), m_step(step),
      m_underlying(std::move(underlying)), m_underlyingMessage(std::move(underlyingMessage)) {}

BuildError BuildError::appMissing(const QString& appName) {
    return BuildError(Kind::appMissing,
                      localized("The app “%1” could not be found. Relink it and try again.").arg(appName),
                      appName);
}

BuildError BuildError::outputExists(const QString& outputName) {
    return BuildError(Kind::outputExists,
                      localized("“%1” already exists in the destination folder.").arg(outputName),
                      outputName);
}

BuildError BuildError::destinationNotWritable(const QString& folder) {
    return BuildError(Kind::destinationNotWritable,
                      localized("Vantle cannot write to “%1”. Choose another folder.").arg(folder), folder);
}

BuildError BuildError::stepFailed(BuildStep step, std::exception_ptr underlying) {
    QString underlyingMessage = userMessage(underlying);
    // One pass over both placeholders, so a "%2" inside the title is never replaced.
    QString message = localized("%1 failed. %2").arg(title(step), underlyingMessage);
    return BuildError(Kind::step, std::move(message), {}, step, std::move(underlying),
                      std::move(underlyingMessage));
}

BuildError BuildError::sameNames() {
    return BuildError(Kind::sameNames, localized("The app and the Applications link need different names."));
}

QString userMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return localized("An unknown error occurred.");
}

} // namespace vantle
