#pragma once

#include "Models/DMGProject.h"

#include <functional>

namespace vantle {

// A two-way reference to the project a window's document holds: reading gives the document's
// current project, writing replaces it. The document stays the one owner of the project; the
// editor and the pages only reach it through this.
struct ProjectBinding {
    std::function<const DMGProject&()> read;
    std::function<void(const DMGProject&)> write;
};

} // namespace vantle
