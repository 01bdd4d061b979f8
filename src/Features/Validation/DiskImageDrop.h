#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// What the Validation page takes from a drop.
namespace vantle::DiskImageDrop {

// The path of the first URL, in the drop's order, that is a local file whose extension is "dmg"
// in any letter case. Other URLs are passed over: a remote one cannot be read, and a folder, a
// FIFO or a device named ".dmg" is no image (reading a FIFO would wait forever). A path that
// does not exist is taken: the validator reports it as a missing file.
std::optional<QString> firstDiskImage(const QList<QUrl>& urls);

} // namespace vantle::DiskImageDrop
