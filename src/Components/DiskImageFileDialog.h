#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vantle::DiskImageFileDialog {

// "Choose DMG": one disk image chosen in a file dialog that opens where the last one came from,
// shared by every page that picks a DMG, and remembers the chosen file's folder. None when
// cancelled.
std::optional<QString> choose(QWidget* parent);

} // namespace vantle::DiskImageFileDialog
