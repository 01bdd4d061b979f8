#pragma once

#include <QString>
#include <optional>

// Names one process for as long as the machine runs, so that a file or folder named after its
// owner can be told apart from one whose owner is gone: a process id alone is reused, but a later
// process with the same id starts later, and the start time counts from a boot that /tmp (kept on
// disk) may outlive. A stamp reads "<pid>-<start time in clock ticks>-<boot id>".
namespace vantle::platform::ProcessOwner {

// The stamp of the process `pid` as it runs now; none when there is no such process (or only its
// zombie), or /proc cannot be read.
std::optional<QString> stamp(qint64 pid);

// The stamp of this process, read once.
const std::optional<QString>& ofThisProcess();

// A regular expression (no anchors) that matches a stamp and captures its process id as the first
// group, to be placed inside a pattern of names.
const QString& pattern();

// Whether `text` is a stamp whose process no longer runs. False for text that is not a stamp, and
// when this process cannot read its own stamp (then every owner would look gone).
bool isGone(const QString& text);

} // namespace vantle::platform::ProcessOwner
