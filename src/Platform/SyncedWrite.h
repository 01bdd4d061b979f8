#pragma once

#include <QByteArrayView>
#include <QString>

// The steps of writing a file that must be whole on the disk before anything relies on it.
namespace vantle::platform::SyncedWrite {

// Writes every byte to `fd`, or answers the errno of the write that stopped short (a full disk,
// a file size limit); 0 when all were written.
int writeAll(int fd, QByteArrayView bytes);

// Writes `bytes` to `fd`, syncs them and closes it: 0, or the errno of the first step that failed
// (a full disk may show only at the sync or the close).
int writeSyncAndClose(int fd, QByteArrayView bytes);

// Makes the names just made or changed in `folder` durable. Best effort: the files are whole
// already, so a folder that cannot be synced is no failure of the write.
void syncFolder(const QString& folder);

} // namespace vantle::platform::SyncedWrite
