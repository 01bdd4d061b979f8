#include "DMGEngine/ProcessError.h"

#include "DMGEngine/ProcessResult.h"
#include "Platform/Localization.h"

#include <QFileInfo>
#include <QStringList>

namespace vantle {

namespace {

QString composeMessage(const QString& tool, qint32 status, const QString& output) {
    const QStringList lines = output.trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString tail = lines.mid(qMax(0, lines.size() - 3)).join(QLatin1Char('\n'));
    // One multi-argument substitution, so a "%" in the tool's output is never read as a marker.
    if (tail.isEmpty())
        return localized("%1 failed (exit code %2).").arg(tool, QString::number(status));
    return localized("%1 failed (exit code %2): %3").arg(tool, QString::number(status), tail);
}

} // namespace

ProcessError::ProcessError(QString tool, qint32 status, QString output)
    : Error(composeMessage(tool, status, output)), m_tool(std::move(tool)), m_status(status),
      m_output(std::move(output)) {}

ProcessError ProcessError::fromResult(const QString& toolPath, const ProcessResult& result) {
    return ProcessError(QFileInfo(toolPath).fileName(), result.status, result.combined());
}

} // namespace vantle
