#pragma once

#include "Models/AppReference.h"

#include <QString>
#include <optional>

namespace vantle {

// The one substitution of "{appName}", "{version}" and "{build}" in file names and text layers.
namespace TokenText {

// Replaces "{appName}" (the app's name, else the localized "App"), then "{version}" (else
// "1.0"), then "{build}" (else "1"), each pass over the result of the one before. Matches are
// exact and case-sensitive; a text without "{" comes back unchanged.
QString resolve(const QString& text, const std::optional<AppReference>& app);

} // namespace TokenText
} // namespace vantle
