#include "DMGEngine/ProcessError.h"

#include "DMGEngine/ProcessResult.h"
#include "Platform/Localization.h"

#include <QFileInfo>
#include <QStringList>

namespace vantle {

ProcessError::ProcessError(QString tool, qint32 status, QString output)
    : m_tool(std::move(tool)), m_status(status), m_output(std::move(output)), m_what(message().toUtf8()) {}

ProcessError ProcessError::fromResult(const QString& toolPath, const ProcessResult& result) {
    return ProcessError(QFileInfo(toolPath).fileName(), result.status, result.combined());
}

QString ProcessError::message() const {
    const QStringList lines = m_output.trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString tail = lines.mid(qMax(0, lines.size() - 3)).join(QLatin1Char('\n'));
    // One multi-argument substitution, so a "%" in the tool's output is never read as a marker.
    if (tail.isEmpty())
        return localized("%1 failed (exit code %2).").arg(m_tool, QString::number(m_status));
    return localized("%1 failed (exit code %2): %3").arg(m_tool, QString::number(m_status), tail);
}

} // namespace vantle
