#include "DMGEngine/WorkFolderName.h"

#include "Platform/ProcessOwner.h"

#include <QRegularExpression>
#include <QUuid>

namespace vantle::WorkFolderName {

namespace {

const QString kPrefix = QStringLiteral("Vantle-");

// The owner stamp and the build's UUID, each captured.
const QRegularExpression& ownedName() {
    static const QRegularExpression pattern(
        QLatin1Char('^') + kPrefix + QStringLiteral("(") + platform::ProcessOwner::pattern() +
        QStringLiteral(")-([0-9A-F]{8}(?:-[0-9A-F]{4}){3}-[0-9A-F]{12})$"));
    return pattern;
}

} // namespace

QString forNewBuild() {
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const platform::ProcessOwner owner = platform::ProcessOwner::current();
    // Without a whole stamp, no later start could tell the owner gone: the folder stays unowned.
    if (!platform::ProcessOwner::fromStamp(owner.stamp()))
        return kPrefix + uuid;
    return kPrefix + owner.stamp() + QLatin1Char('-') + uuid;
}

QString kept(const QString& name) {
    const QRegularExpressionMatch match = ownedName().match(name);
    return match.hasMatch() ? kPrefix + match.captured(match.lastCapturedIndex()) : name;
}

bool isAbandoned(const QString& name) {
    const QRegularExpressionMatch match = ownedName().match(name);
    return match.hasMatch() && platform::ProcessOwner::isGone(match.captured(1));
}

} // namespace vantle::WorkFolderName
