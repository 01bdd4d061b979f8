#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace vantle::platform {

// The variable in which the application names itself (its stamp) to the tools it runs, so that
// what a tool makes for it (hdiutil's attachments) ends with it. A tool run from a shell or a
// script is not given it: what it makes lasts until it is undone.
inline constexpr char kApplicationOwnerVariable[] = "VANTLE_ATTACHMENT_OWNER";

// The process that owns a temporary file, folder or record, named so that a later process can
// tell whether that owner still runs: its pid, the kernel's start time of it (clock ticks since
// boot, field 22 of /proc/<pid>/stat) and the boot it runs in. A pid alone is not enough: pids are
// reused, and a pid reused later starts later; the boot id because /tmp and the state folder (kept
// on disk) outlive a reboot, after which start times count from zero again.
// A stamp reads "<pid>-<start time>-<boot id>".
struct ProcessOwner {
    qint64 pid = 0;
    quint64 startTime = 0;
    QString bootID; // empty in records of older tools: then only the start time tells

    // This process; read again in a child after fork.
    static ProcessOwner current();
    // The process `pid` as it runs now; none when there is no such process, or only its zombie.
    static std::optional<ProcessOwner> of(qint64 pid);

    // Whether this very process still runs (the pid is not gone or taken by a later process, and
    // the machine has not been started again since).
    bool isRunning() const;

    // The form that goes into names.
    QString stamp() const;
    // The owner a stamp names; none when `text` is not exactly a stamp.
    static std::optional<ProcessOwner> fromStamp(QStringView text);
    // A regular expression without anchors or capturing groups that matches a stamp, to be placed
    // inside a pattern of names.
    static const QString& pattern();
    // Whether `text` is a stamp whose process no longer runs. False for text that is not a stamp,
    // and when this process cannot read its own stamp (then every owner would look gone).
    static bool isGone(QStringView text);

    bool operator==(const ProcessOwner&) const = default;
};

} // namespace vantle::platform
