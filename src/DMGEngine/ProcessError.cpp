#include "DMGEngine/ProcessError.h"

#include "DMGEngine/ProcessResult.h"
#include "Platform/Localization.h"

#include <QFileInfo>
#include <QStringList>
#include <cstring>

namespace vantle {

namespace {

// The lines of one output that can say why the tool failed: not empty, not progress.
QStringList reasonLines(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1String("PERCENT:")))
            lines.append(trimmed);
    }
    return lines;
}

// The tool's reason: its error output says it when it wrote one; progress comes first on the
// standard output and would hide it.
QString reason(const ProcessResult& result) {
    QStringList lines = reasonLines(result.stderr);
    if (lines.isEmpty())
        lines = reasonLines(result.stdout);
    return lines.mid(qMax(0, lines.size() - 3)).join(QLatin1Char('\n'));
}

QString composeMessage(const QString& tool, const ProcessResult& result) {
    const QString tail = reason(result);
    // One multi-argument substitution, so a "%" in the tool's output is never read as a marker.
    if (result.signaled) {
        const char* name = ::strsignal(result.status);
        const QString signal =
            name ? QStringLiteral("%1 (%2)").arg(result.status).arg(QString::fromLocal8Bit(name))
                 : QString::number(result.status);
        if (tail.isEmpty())
            return localized("%1 was stopped by signal %2.").arg(tool, signal);
        return localized("%1 was stopped by signal %2: %3").arg(tool, signal, tail);
    }
    if (tail.isEmpty())
        return localized("%1 failed (exit code %2).").arg(tool, QString::number(result.status));
    return localized("%1 failed (exit code %2): %3").arg(tool, QString::number(result.status), tail);
}

} // namespace

ProcessError::ProcessError(QString tool, qint32 status, QString output)
    : ProcessError(std::move(tool), ProcessResult{status, QString(), std::move(output)}) {}

ProcessError::ProcessError(QString tool, const ProcessResult& result)
    : Error(composeMessage(tool, result)), m_tool(std::move(tool)), m_status(result.status),
      m_signaled(result.signaled), m_output(result.combined()) {}

ProcessError ProcessError::fromResult(const QString& toolPath, const ProcessResult& result) {
    return ProcessError(QFileInfo(toolPath).fileName(), result);
}

} // namespace vantle
