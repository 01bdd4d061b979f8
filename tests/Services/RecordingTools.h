#pragma once

#include "Support/ScopedEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vantle::test {

// Stand-in tools (Fakes/RecordingTool.cpp) that the tool locator prefers for as long as this
// object lives; tools not added here stay our own programs. Each records its runs' arguments and
// replays the rules it was given.
class RecordingTools {
public:
    RecordingTools();

    // Makes the tool `name` ("codesign") answer with `rules` (see the fake for their form).
    void add(const QString& name, const QJsonArray& rules = {});
    // The arguments of every run of the tool so far, in order.
    QList<QStringList> runs(const QString& name) const;
    // The recorded variables of every run, as named to recordEnvironment().
    QList<QJsonObject> environments(const QString& name) const;
    void recordEnvironment(const QString& names);

    // One rule: the tool prints `out` and exits with `exit` when every text of `when` is among
    // its arguments.
    static QJsonObject rule(const QStringList& when, int exit, const QString& out = {},
                            const QString& err = {}, int pauseMilliseconds = 0);

private:
    QTemporaryDir m_folder;
    ScopedEnvironment m_override;
    ScopedEnvironment m_scripts;
    ScopedEnvironment m_recorded;
};

} // namespace vantle::test
