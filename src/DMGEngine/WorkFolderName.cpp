#include "DMGEngine/WorkFolderName.h"

#include "Platform/ProcessOwner.h"

#include <QRegularExpression>
#include <QUuid>

namespace vantle::WorkFolderName {

namespace {

const QString kPrefix = QStringLiteral("Vantle-");
const QString kValidationPrefix = QStringLiteral("Vantle-validate-");

// The owner stamp and the UUID after `prefix`, each captured.
QRegularExpression ownedName(const QString& prefix) {
    return QRegularExpression(QLatin1Char('^') + prefix + QStringLiteral("(") +
                              platform::ProcessOwner::pattern() +
                              QStringLiteral(")-([0-9A-F]{8}(?:-[0-9A-F]{4}){3}-[0-9A-F]{12})$"));
}

const QRegularExpression& buildName() {
    static const QRegularExpression pattern = ownedName(kPrefix);
    return pattern;
}

const QRegularExpression& validationName() {
    static const QRegularExpression pattern = ownedName(kValidationPrefix);
    return pattern;
}

QString stamped(const QString& prefix) {
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const platform::ProcessOwner owner = platform::ProcessOwner::current();
    // Without a whole stamp, no later start could tell the owner gone: the folder stays unowned.
    if (!platform::ProcessOwner::fromStamp(owner.stamp()))
        return prefix + uuid;
    return prefix + owner.stamp() + QLatin1Char('-') + uuid;
}

} // namespace

QString forNewBuild() {
    return stamped(kPrefix);
}

QString forValidation() {
    return stamped(kValidationPrefix);
}

QString kept(const QString& name) {
    const QRegularExpressionMatch match = buildName().match(name);
    return match.hasMatch() ? kPrefix + match.captured(match.lastCapturedIndex()) : name;
}

bool isAbandoned(const QString& name) {
    for (const QRegularExpression* pattern : {&buildName(), &validationName()}) {
        const QRegularExpressionMatch match = pattern->match(name);
        if (match.hasMatch())
            return platform::ProcessOwner::isGone(match.captured(1));
    }
    return false;
}

} // namespace vantle::WorkFolderName
