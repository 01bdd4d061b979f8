#pragma once

#include <array>

namespace vantle {

// The two Finder items every installer window shows, in this order: the app
// (`DMGProject::appItem`) and the link to "/Applications" (`DMGProject::applicationsItem`).
enum class FinderItemKind { appIcon, applications };

inline constexpr std::array kFinderItemKinds{FinderItemKind::appIcon, FinderItemKind::applications};

} // namespace vantle
