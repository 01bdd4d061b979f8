#pragma once

#include <QByteArray>
#include <QString>

// A read-only attachment's extracted tree. On a Mac a write into a read-only volume fails; here
// the volume is a folder, so its files and folders lose their write permission instead, and what
// was changed anyway (after opening a file up again, say) is told at detach, not silently lost.
namespace vantle::hdiutil::SealedTree {

// Takes write permission from every file and folder under `root` and `root` itself (symbolic
// links are not followed); answers the tree's fingerprint as sealed.
QByteArray seal(const QString& root);

// A digest of every item's path, kind, permissions, size, inode and modification and change
// times (in nanoseconds): any write, rename, removal, new item or permission change alters it.
// Empty when the tree cannot be read to its end.
QByteArray fingerprint(const QString& root);

} // namespace vantle::hdiutil::SealedTree
