#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace vantle {

// Asks the user for one picture file; none when cancelled. Injected, so tests open no dialog.
using PictureChooser = std::function<std::optional<QString>(QWidget* parent)>;

} // namespace vantle
