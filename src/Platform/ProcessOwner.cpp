#include "Platform/ProcessOwner.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QRegularExpression>

namespace vantle::platform::ProcessOwner {

namespace {

// /proc files are a few hundred bytes; this is a cap, not a size.
constexpr qint64 kProcFileCap = 4096;

QByteArray procFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kProcFileCap);
}

const QString kBootIDPattern = QStringLiteral("[0-9a-f]{8}(?:-[0-9a-f]{4}){3}-[0-9a-f]{12}");

std::optional<QString> bootID() {
    static const std::optional<QString> id = []() -> std::optional<QString> {
        const QString text =
            QString::fromLatin1(procFile(QStringLiteral("/proc/sys/kernel/random/boot_id"))).trimmed();
        static const QRegularExpression uuid(QLatin1Char('^') + kBootIDPattern + QLatin1Char('$'));
        if (!uuid.match(text).hasMatch())
            return std::nullopt;
        return text;
    }();
    return id;
}

// The start time (the 22nd field of /proc/<pid>/stat); none for a zombie or a missing process.
std::optional<QByteArray> startTime(qint64 pid) {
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
    fields[kStartTimeField].toULongLong(&number);
    if (!number)
        return std::nullopt;
    return fields[kStartTimeField];
}

} // namespace

std::optional<QString> stamp(qint64 pid) {
    const std::optional<QByteArray> start = startTime(pid);
    const std::optional<QString> boot = bootID();
    if (!start || !boot)
        return std::nullopt;
    return QStringLiteral("%1-%2-%3").arg(pid).arg(QString::fromLatin1(*start), *boot);
}

const std::optional<QString>& ofThisProcess() {
    static const std::optional<QString> own = stamp(QCoreApplication::applicationPid());
    return own;
}

const QString& pattern() {
    static const QString text = QStringLiteral("([1-9][0-9]{0,9})-[0-9]{1,20}-") + kBootIDPattern;
    return text;
}

bool isGone(const QString& text) {
    static const QRegularExpression whole(QLatin1Char('^') + pattern() + QLatin1Char('$'));
    const QRegularExpressionMatch match = whole.match(text);
    if (!match.hasMatch() || !ofThisProcess())
        return false;
    return stamp(match.captured(1).toLongLong()) != text;
}

} // namespace vantle::platform::ProcessOwner
