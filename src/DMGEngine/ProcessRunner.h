#pragma once

#include "DMGEngine/ProcessResult.h"
#include "Platform/CancellationToken.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

// The one way the system runs an external tool.
//
// `run` blocks the calling thread until the tool has exited and its output is read, so it is
// called from a worker (the build's thread, a QtConcurrent task), never from the GUI thread.
// Another thread stops it through the cancellation token: the tool is asked to terminate,
// what it still writes is read and delivered, and `run` throws CancellationError. The line
// callback runs on the thread that called `run`, one line at a time.
namespace vantle::ProcessRunner {

using LineHandler = std::function<void(const QString& line)>;

// Variables one run adds to the inherited environment (or replaces there). Secrets travel this
// way: a process's arguments are readable by every user through /proc/PID/cmdline, its
// environment only by its owner.
using Environment = QMap<QString, QString>;

// How long a cancelled tool may take to end after it was asked to, and how long output may
// still arrive after the tool has exited, before what is left of it is killed.
inline constexpr std::chrono::milliseconds kTerminationGrace{2000};

// Runs the tool named by its Mac path ("/usr/bin/hdiutil"; the platform's tool locator picks
// the program actually started) with the arguments as they stand, no shell in between. The
// tool gets this process's environment with LC_ALL=en_US.UTF-8 and VANTLE_ATTACHMENT_OWNER
// naming this process (platform::kApplicationOwnerVariable: what the tool makes for us ends with
// us), the null device as standard input and one pipe each for standard output and standard
// error; `environment` adds to that (LC_ALL stays fixed). Every complete line of
// either stream goes to `onLine` as it arrives (without its line feed; a carriage return
// before it stays); each stream's unterminated last line follows once the tool has exited.
// Throws CancellationError when `cancellation` is or becomes cancelled, ProcessLaunchError
// when the tool cannot be started, and whatever `onLine` throws (the tool is killed then).
ProcessResult run(const QString& toolPath, const QStringList& arguments, const LineHandler& onLine,
                  const CancellationToken& cancellation, const Environment& environment = {});

// `run`, then ProcessError when the tool exits with a status other than 0 or a signal ends it.
ProcessResult runChecked(const QString& toolPath, const QStringList& arguments, const LineHandler& onLine,
                         const CancellationToken& cancellation, const Environment& environment = {});

} // namespace vantle::ProcessRunner
