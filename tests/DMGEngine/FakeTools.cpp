#include "DMGEngine/FakeTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantle::test {

FakeToolFolder::FakeToolFolder()
    : m_outer(qEnvironmentVariable("VANTLE_TOOL_OVERRIDE_DIR")),
      m_override("VANTLE_TOOL_OVERRIDE_DIR", m_folder.path()) {
    if (m_outer.isEmpty())
        return;
    // Copies, not links: a test that writes over a tool of this folder must not reach the program.
    for (const QFileInfo& tool : QDir(m_outer).entryInfoList(QDir::Files | QDir::Executable)) {
        if (tool.isExecutable())
            QFile::copy(tool.canonicalFilePath(), m_folder.filePath(tool.fileName()));
    }
}

void FakeToolFolder::add(const QString& name, const QString& program) {
    QFile::remove(m_folder.filePath(name));
    QFile::link(program, m_folder.filePath(name));
}

ScriptedTool::ScriptedTool() {
    m_fakes.add(QStringLiteral("scripted"), QStringLiteral(VANTLE_SCRIPTED_TOOL));
}

FakeHdiutil::FakeHdiutil(const QString& exits, int pauseMilliseconds)
    : m_log(m_fakes.path() + QStringLiteral("/runs.log")), m_logVariable("FAKE_HDIUTIL_LOG", m_log),
      m_exitsVariable("FAKE_HDIUTIL_EXITS", exits),
      m_pauseVariable("FAKE_HDIUTIL_PAUSE_MS", QString::number(pauseMilliseconds)),
      m_playVariable("FAKE_HDIUTIL_PLAY", {}),
      m_attachedVariable("FAKE_HDIUTIL_ATTACHED", m_fakes.path() + QStringLiteral("/attached")),
      m_failVariable("FAKE_HDIUTIL_FAIL", {}), m_slowVariable("FAKE_HDIUTIL_SLOW", {}) {
    m_fakes.add(QStringLiteral("hdiutil"), QStringLiteral(VANTLE_FAKE_HDIUTIL));
}

FakeHdiutil::FakeHdiutil(const Playing& script)
    : m_log(m_fakes.path() + QStringLiteral("/runs.log")), m_logVariable("FAKE_HDIUTIL_LOG", m_log),
      m_exitsVariable("FAKE_HDIUTIL_EXITS", QStringLiteral("0")),
      m_pauseVariable("FAKE_HDIUTIL_PAUSE_MS", {}), m_playVariable("FAKE_HDIUTIL_PLAY", QStringLiteral("1")),
      m_attachedVariable("FAKE_HDIUTIL_ATTACHED", m_fakes.path() + QStringLiteral("/attached")),
      m_failVariable("FAKE_HDIUTIL_FAIL", script.fail), m_slowVariable("FAKE_HDIUTIL_SLOW", script.slow) {
    m_fakes.add(QStringLiteral("hdiutil"), QStringLiteral(VANTLE_FAKE_HDIUTIL));
}

QStringList FakeHdiutil::attached() const {
    QFile file(m_fakes.path() + QStringLiteral("/attached"));
    QStringList mountPoints;
    if (!file.open(QIODevice::ReadOnly))
        return mountPoints;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            mountPoints.append(QString::fromUtf8(line.split('\t').first()));
    }
    return mountPoints;
}

FakeDitto::FakeDitto(int exitStatus, bool slow)
    : m_log(m_fakes.path() + QStringLiteral("/runs.log")), m_logVariable("FAKE_DITTO_LOG", m_log),
      m_exitVariable("FAKE_DITTO_EXIT", QString::number(exitStatus)),
      m_slowVariable("FAKE_DITTO_SLOW", slow ? QStringLiteral("1") : QString()) {
    m_fakes.add(QStringLiteral("ditto"), QStringLiteral(VANTLE_FAKE_DITTO));
}
namespace {

// A fake's log: one line of tab-separated arguments per run.
QList<QStringList> readRuns(const QString& log) {
    QFile file(log);
    QList<QStringList> runs;
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            runs.append(QString::fromUtf8(line).split(QLatin1Char('\t')));
    }
    return runs;
}

} // namespace

QList<QStringList> FakeHdiutil::runs() const {
    return readRuns(m_log);
}

QList<QStringList> FakeDitto::runs() const {
    return readRuns(m_log);
}

FakeCodesign::FakeCodesign(const QString& exits)
    : m_log(m_fakes.path() + QStringLiteral("/runs.log")), m_logVariable("FAKE_CODESIGN_LOG", m_log),
      m_exitsVariable("FAKE_CODESIGN_EXITS", exits) {
    m_fakes.add(QStringLiteral("codesign"), QStringLiteral(VANTLE_FAKE_CODESIGN));
}

QList<QStringList> FakeCodesign::runs() const {
    return readRuns(m_log);
}

} // namespace vantle::test
