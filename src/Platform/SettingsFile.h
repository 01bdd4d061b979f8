#pragma once

#include "Platform/FileDescriptor.h"

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace vantle::platform {

// A settings file in QSettings' INI form that is never written over while it is damaged.
//
// QSettings keeps what it could parse of a file and writes only that back at the first change,
// and makes no sense of anything below a damaged line. So a file that cannot be read whole (a
// damaged line, cut short, not readable) is replaced, when opened, by a file of every line that
// can be read: that is written and synced beside it, the damaged file is kept under a name that
// says so (keepDamagedFileCopy), and only then does the new file take the name, so a whole file
// is at the name at every moment, whenever the process is stopped.
//
// When a step of that fails (a full disk, a folder or a file that cannot be changed), the damaged
// file stays as it is, what could be read of it is in force, and nothing is written to the file
// until the replacement, tried again before each write, succeeds.
class SettingsFile {
public:
    explicit SettingsFile(const QString& path);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const QString& path() const { return m_path; }
    // What the file holds; until a damaged file is replaced, what could be read of it. Write
    // through it only after `mayWrite` said yes.
    QSettings& settings() const { return *m_settings; }

    // Where the damaged file found at the name was kept once it was replaced; empty when none was.
    const QString& setAsidePath() const { return m_setAsidePath; }
    // Why a damaged file could not be replaced (an errno), 0 when it was or none was found.
    int repairError() const { return m_repairError; }
    // Whether the damaged file itself refused (locked against changes, not permitted), rather
    // than its folder or the disk.
    bool repairRefusedByTheFile() const { return m_refusedByTheFile; }
    // The damaged file that could not be replaced, for a person: why, what that means and what
    // to do, in a sentence or two. Empty when there is none.
    QString repairFailure() const;

    // Whether a change written through `settings()` goes to the file: it is whole, or the damaged
    // file was replaced now. When not, `repairError` says why.
    bool mayWrite();
    // Opens the file again: for a QSettings whose status tells of no earlier failure, or to take
    // up the file after another object on it replaced it (then true).
    bool reopen();

private:
    // Replaces a damaged file at the name (true when it was, or there is none), else reads what
    // can be read of it.
    bool repair();

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
    // The lines that could be read of the damaged file at the name, while it is there.
    std::optional<FileDescriptor> m_readable;
    QString m_setAsidePath;
    int m_repairError = 0;
    bool m_refusedByTheFile = false;
};

// What to do about a file that could not be written for `cause` (an errno), in a sentence, or
// nothing when no advice fits; `fileItself` when the file refused, not its folder.
QString settingsWriteAdvice(int cause, bool fileItself);

} // namespace vantle::platform
