#include "Services/RecordingTools.h"

#include <QFile>
#include <QJsonDocument>

namespace vantle::test {

namespace {

// A missing file, as before the first run, gives no lines. Dropping empty pieces removes the one
// that split() leaves after the final line feed.
QList<QByteArray> lines(const QString& path) {
    QFile file(path);
    QList<QByteArray> found =
        file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
    found.removeAll(QByteArray());
    return found;
}

} // namespace

RecordingTools::RecordingTools()
    : m_override("VANTLE_TOOL_OVERRIDE_DIR", m_folder.path()), m_scripts("FAKE_TOOLS_DIR", m_folder.path()),
      m_recorded("FAKE_TOOLS_RECORD_ENV", {}) {}

void RecordingTools::add(const QString& name, const QJsonArray& rules) {
    const QString base = m_folder.filePath(name);
    // link() fails if the name is taken, so the old link goes first and a tool can be added again
    // with new rules.
    QFile::remove(base);
    QFile::link(QStringLiteral(VANTLE_RECORDING_TOOL), base);
    QFile script(base + QStringLiteral(".json"));
    if (script.open(QIODevice::WriteOnly))
        script.write(QJsonDocument(rules).toJson());
}

QList<QStringList> RecordingTools::runs(const QString& name) const {
    QList<QStringList> all;
    for (const QByteArray& line : lines(m_folder.filePath(name + QStringLiteral(".runs")))) {
        QStringList arguments;
        for (const QJsonValue& argument : QJsonDocument::fromJson(line).array())
            arguments.append(argument.toString());
        all.append(arguments);
    }
    return all;
}

QList<QJsonObject> RecordingTools::environments(const QString& name) const {
    QList<QJsonObject> all;
    for (const QByteArray& line : lines(m_folder.filePath(name + QStringLiteral(".env"))))
        all.append(QJsonDocument::fromJson(line).object());
    return all;
}

void RecordingTools::recordEnvironment(const QString& names) {
    qputenv("FAKE_TOOLS_RECORD_ENV", names.toUtf8());
}

QJsonObject RecordingTools::rule(const QStringList& when, int exit, const QString& out, const QString& err,
                                 int pauseMilliseconds) {
    return {{QStringLiteral("when"), QJsonArray::fromStringList(when)},
            {QStringLiteral("exit"), exit},
            {QStringLiteral("stdout"), out},
            {QStringLiteral("stderr"), err},
            {QStringLiteral("pauseMs"), pauseMilliseconds}};
}

} // namespace vantle::test
