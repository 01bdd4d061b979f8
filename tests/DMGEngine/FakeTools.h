#pragma once

#include "Support/ScopedEnvironment.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vantle::test {

// A folder of stand-in tools that the tool locator prefers for as long as this object lives.
class FakeToolFolder {
public:
    FakeToolFolder();
    // Makes `program` answer to the tool name `name` ("hdiutil").
    void add(const QString& name, const QString& program);
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    ScopedEnvironment m_override;
};

// The scripted tool of Fakes/ScriptedTool.cpp under the tool name "/usr/bin/scripted".
class ScriptedTool {
public:
    ScriptedTool();
    static QString toolPath() { return QStringLiteral("/usr/bin/scripted"); }

private:
    FakeToolFolder m_fakes;
};

// The fake "hdiutil" of Fakes/FakeHdiutil.cpp, with the exit status of each run scripted.
class FakeHdiutil {
public:
    explicit FakeHdiutil(const QString& exits = QStringLiteral("0"), int pauseMilliseconds = 0);
    // The arguments of every run so far, in order.
    QList<QStringList> runs() const;

private:
    FakeToolFolder m_fakes;
    QString m_log;
    ScopedEnvironment m_logVariable;
    ScopedEnvironment m_exitsVariable;
    ScopedEnvironment m_pauseVariable;
};

// The fake "codesign" of Fakes/FakeCodesign.cpp, with the exit status of each run scripted.
class FakeCodesign {
public:
    explicit FakeCodesign(const QString& exits = QStringLiteral("0"));
    // The arguments of every run so far, in order.
    QList<QStringList> runs() const;

private:
    FakeToolFolder m_fakes;
    QString m_log;
    ScopedEnvironment m_logVariable;
    ScopedEnvironment m_exitsVariable;
};

} // namespace vantle::test
