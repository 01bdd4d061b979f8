#include "Platform/ProcessOwner.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <unistd.h>

namespace vantle::platform {

namespace {

// /proc/<pid>/stat is a few hundred bytes; this is a cap, not a size.
constexpr qint64 kStatFileCap = 4096;

std::optional<quint64> startTimeOf(qint64 pid) {
    if (pid <= 0)
        return std::nullopt;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.read(kStatFileCap);
    // The command name in brackets may hold blanks and brackets itself: the fields follow the last ")".
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    // fields[0] is the state (the third field), so the start time (the 22nd) is fields[19].
    constexpr qsizetype kStateField = 0;
    constexpr qsizetype kStartTimeField = 19;
    if (fields.size() <= kStartTimeField || fields[kStateField] == "Z" || fields[kStateField] == "X")
        return std::nullopt;
    bool number = false;
    const quint64 start = fields[kStartTimeField].toULongLong(&number);
    if (!number)
        return std::nullopt;
    return start;
}

} // namespace

ProcessOwner ProcessOwner::current() {
    static const ProcessOwner self = [] {
        const qint64 pid = qint64(::getpid());
        return ProcessOwner{pid, startTimeOf(pid).value_or(0)};
    }();
    return self;
}

std::optional<ProcessOwner> ProcessOwner::of(qint64 pid) {
    const std::optional<quint64> start = startTimeOf(pid);
    if (!start)
        return std::nullopt;
    return ProcessOwner{pid, *start};
}

bool ProcessOwner::isRunning() const {
    const std::optional<quint64> start = startTimeOf(pid);
    return start && *start == startTime;
}

QString ProcessOwner::stamp() const {
    return QStringLiteral("%1-%2").arg(pid).arg(startTime);
}

std::optional<ProcessOwner> ProcessOwner::fromStamp(QStringView text) {
    static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{0,9})-([0-9]{1,20})$"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    bool pidOk = false;
    bool startOk = false;
    const qint64 pid = match.capturedView(1).toLongLong(&pidOk);
    const quint64 start = match.capturedView(2).toULongLong(&startOk);
    if (!pidOk || !startOk)
        return std::nullopt;
    return ProcessOwner{pid, start};
}

} // namespace vantle::platform
