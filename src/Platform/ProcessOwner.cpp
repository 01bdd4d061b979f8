#include "Platform/ProcessOwner.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <mutex>
#include <unistd.h>

namespace vantle::platform {

namespace {

// /proc files are a few hundred bytes; this is a cap, not a size.
constexpr qint64 kProcFileCap = 4096;

// A function rather than a constant: patterns of names elsewhere are built from it while their
// own constants are made, in an order across files that nothing fixes.
const QString& bootIDPattern() {
    static const QString text = QStringLiteral("[0-9a-f]{8}(?:-[0-9a-f]{4}){3}-[0-9a-f]{12}");
    return text;
}

QByteArray procFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kProcFileCap);
}

// The boot this machine runs in; empty when /proc does not say.
const QString& thisBoot() {
    static const QString id = [] {
        const QString text =
            QString::fromLatin1(procFile(QStringLiteral("/proc/sys/kernel/random/boot_id"))).trimmed();
        static const QRegularExpression uuid(QLatin1Char('^') + bootIDPattern() + QLatin1Char('$'));
        return uuid.match(text).hasMatch() ? text : QString();
    }();
    return id;
}

std::optional<quint64> startTimeOf(qint64 pid) {
    if (pid <= 0)
        return std::nullopt;
    const QByteArray stat = procFile(QStringLiteral("/proc/%1/stat").arg(pid));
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
    // Read once per process: a child forked from this one has its own pid and start time, so the
    // answer is keyed by the pid that asks.
    static std::mutex lock;
    static std::optional<ProcessOwner> known;
    const qint64 pid = qint64(::getpid());
    const std::lock_guard guard(lock);
    if (!known || known->pid != pid)
        known = ProcessOwner{pid, startTimeOf(pid).value_or(0), thisBoot()};
    return *known;
}

std::optional<ProcessOwner> ProcessOwner::of(qint64 pid) {
    const std::optional<quint64> start = startTimeOf(pid);
    if (!start)
        return std::nullopt;
    return ProcessOwner{pid, *start, thisBoot()};
}

bool ProcessOwner::isRunning() const {
    if (!bootID.isEmpty() && !thisBoot().isEmpty() && bootID != thisBoot())
        return false;
    const std::optional<quint64> start = startTimeOf(pid);
    return start && *start == startTime;
}

QString ProcessOwner::stamp() const {
    return QStringLiteral("%1-%2-%3").arg(pid).arg(startTime).arg(bootID);
}

const QString& ProcessOwner::pattern() {
    static const QString text = QStringLiteral("[1-9][0-9]{0,9}-[0-9]{1,20}-") + bootIDPattern();
    return text;
}

std::optional<ProcessOwner> ProcessOwner::fromStamp(QStringView text) {
    static const QRegularExpression whole(QStringLiteral("^([1-9][0-9]{0,9})-([0-9]{1,20})-(") +
                                          bootIDPattern() + QStringLiteral(")$"));
    const QRegularExpressionMatch match = whole.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    bool pidOk = false;
    bool startOk = false;
    const qint64 pid = match.capturedView(1).toLongLong(&pidOk);
    const quint64 start = match.capturedView(2).toULongLong(&startOk);
    if (!pidOk || !startOk)
        return std::nullopt;
    return ProcessOwner{pid, start, match.captured(3)};
}

bool ProcessOwner::isGone(QStringView text) {
    const std::optional<ProcessOwner> owner = fromStamp(text);
    const ProcessOwner self = current();
    if (!owner || self.startTime == 0 || self.bootID.isEmpty())
        return false;
    return !owner->isRunning();
}

} // namespace vantle::platform
