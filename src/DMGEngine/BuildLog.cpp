#include "DMGEngine/BuildLog.h"

#include "Persistence/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vantle {

namespace {

// Moves `from` to `to` unless `to` exists. Returns false with errno EEXIST when it does.
bool renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace flag: a hard link also refuses an existing name.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

// A name that stays a single component inside the log folder, whatever the project calls its output.
QString fileNameSafe(QString name) {
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.remove(QChar(0));
    return name;
}

} // namespace

BuildLog::BuildLog(QString name, Clock clock) : m_name(std::move(name)), m_clock(std::move(clock)) {}

QDateTime BuildLog::now() const {
    return (m_clock ? m_clock() : QDateTime::currentDateTimeUtc()).toUTC();
}

void BuildLog::append(const QString& text) {
    // Stamped before the lock, so a slow clock never holds up the other writers.
    const QString line =
        QLatin1Char('[') + now().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ") + text;
    std::lock_guard lock(m_mutex);
    m_lines.append(line);
}

std::optional<QString> BuildLog::save() const {
    return save(AppFolders::logs());
}

std::optional<QString> BuildLog::save(const QString& folder) const {
    const QString stamp = now().toString(QStringLiteral("yyyy-MM-dd'T'HHmmss"));
    QByteArray text;
    {
        std::lock_guard lock(m_mutex);
        text = m_lines.join(QLatin1Char('\n')).toUtf8();
    }

    QDir().mkpath(folder);
    const QDir logs(folder);
    QTemporaryFile aside(logs.filePath(QStringLiteral(".build-log-XXXXXX")));
    if (!aside.open() || aside.write(text) != text.size() || !aside.flush() || ::fsync(aside.handle()) != 0)
        return std::nullopt;
    aside.close();
    // An ordinary file for its owner and readers, not the private mode of a temporary file.
    aside.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);

    const QString base = stamp + QLatin1Char(' ') + fileNameSafe(m_name);
    for (int number = 1; number < 1000; ++number) {
        const QString suffix = number == 1 ? QString() : QLatin1Char(' ') + QString::number(number);
        const QString name = base + suffix + QStringLiteral(".log");
        const QString target = logs.filePath(name);
        if (renameWithoutReplacing(aside.fileName(), target)) {
            aside.setAutoRemove(false);
            return target;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace vantle
