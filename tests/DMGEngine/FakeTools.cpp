#include "DMGEngine/FakeTools.h"

#include <QFile>

namespace vantle::test {

FakeToolFolder::FakeToolFolder() : m_override("VANTLE_TOOL_OVERRIDE_DIR", m_folder.path()) {}

void FakeToolFolder::add(const QString& name, const QString& program) {
    QFile::link(program, m_folder.filePath(name));
}

ScriptedTool::ScriptedTool() {
    m_fakes.add(QStringLiteral("scripted"), QStringLiteral(VANTLE_SCRIPTED_TOOL));
}

FakeHdiutil::FakeHdiutil(const QString& exits, int pauseMilliseconds)
    : m_log(m_fakes.path() + QStringLiteral("/runs.log")), m_logVariable("FAKE_HDIUTIL_LOG", m_log),
      m_exitsVariable("FAKE_HDIUTIL_EXITS", exits),
      m_pauseVariable("FAKE_HDIUTIL_PAUSE_MS", QString::number(pauseMilliseconds)) {
    m_fakes.add(QStringLiteral("hdiutil"), QStringLiteral(VANTLE_FAKE_HDIUTIL));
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

FakeCodesign::FakeCodesign(const QString& exits)
    : m_log(m_fakes.path() + QStringLiteral("/runs.log")), m_logVariable("FAKE_CODESIGN_LOG", m_log),
      m_exitsVariable("FAKE_CODESIGN_EXITS", exits) {
    m_fakes.add(QStringLiteral("codesign"), QStringLiteral(VANTLE_FAKE_CODESIGN));
}

QList<QStringList> FakeCodesign::runs() const {
    return readRuns(m_log);
}

} // namespace vantle::test
