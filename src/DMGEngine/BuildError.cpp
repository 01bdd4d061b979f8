#include "DMGEngine/BuildError.h"

#include "DMGEngine/Finder/AliasRecord.h"
#include "DMGEngine/Finder/DSStoreWriter.h"
#include "DMGEngine/Finder/FinderViewSettings.h"
#include "DMGEngine/ProcessError.h"
#include "DMGEngine/ProcessLaunchError.h"
#include "Models/RenderError.h"
#include "Platform/FileSystemError.h"
#include "Platform/Localization.h"

namespace vantle {

BuildError::BuildError(Kind kind, QString payload, BuildStep step, std::exception_ptr underlying,
                       QString underlyingMessage)
    : m_kind(kind), m_payload(std::move(payload)), m_step(step), m_underlying(std::move(underlying)),
      m_underlyingMessage(std::move(underlyingMessage)), m_what(message().toUtf8()) {}

BuildError BuildError::appMissing(const QString& appName) {
    return BuildError(Kind::appMissing, appName, BuildStep::prepare, {}, {});
}

BuildError BuildError::outputExists(const QString& outputName) {
    return BuildError(Kind::outputExists, outputName, BuildStep::prepare, {}, {});
}

BuildError BuildError::destinationNotWritable(const QString& folder) {
    return BuildError(Kind::destinationNotWritable, folder, BuildStep::prepare, {}, {});
}

BuildError BuildError::stepFailed(BuildStep step, std::exception_ptr underlying) {
    QString underlyingMessage = userMessage(underlying);
    return BuildError(Kind::step, {}, step, std::move(underlying), std::move(underlyingMessage));
}

BuildError BuildError::sameNames() {
    return BuildError(Kind::sameNames, {}, BuildStep::prepare, {}, {});
}

QString BuildError::message() const {
    switch (m_kind) {
    case Kind::appMissing:
        return localized("The app “%1” could not be found. Relink it and try again.").arg(m_payload);
    case Kind::outputExists:
        return localized("“%1” already exists in the destination folder.").arg(m_payload);
    case Kind::destinationNotWritable:
        return localized("Vantle cannot write to “%1”. Choose another folder.").arg(m_payload);
    case Kind::step:
        // One pass over both placeholders, so a "%2" inside the title is never replaced.
        return localized("%1 failed. %2").arg(title(m_step), m_underlyingMessage);
    case Kind::sameNames:
        return localized("The app and the Applications link need different names.");
    }
    return {};
}

QString userMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const BuildError& e) {
        return e.message();
    } catch (const ProcessError& e) {
        return e.message();
    } catch (const ProcessLaunchError& e) {
        return e.message();
    } catch (const FileSystemError& e) {
        return e.message();
    } catch (const finder::AliasRecord::AliasError& e) {
        return e.message();
    } catch (const finder::DSStoreWriter::WriteError& e) {
        return e.message();
    } catch (const finder::FinderViewSettings::PropertyListError& e) {
        return e.message();
    } catch (const RenderError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return localized("An unknown error occurred.");
}

} // namespace vantle
