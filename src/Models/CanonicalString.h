#pragma once

#include <QString>
#include <cstddef>
#include <optional>

namespace vantle {

// Text in the model compares the way the Mac compares text: by Unicode canonical equivalence, so
// "é" typed as one character and "e" plus a combining accent are the same name. QString's own ==
// compares code units and would see two different names.
namespace CanonicalString {

bool equal(const QString& a, const QString& b);
bool equal(const std::optional<QString>& a, const std::optional<QString>& b);

// A hash that agrees with `equal`: canonically equivalent texts hash alike.
size_t hash(const QString& text, size_t seed = 0);

// Removes blanks (every Unicode space separator) and tabs from both ends. Line breaks stay,
// unlike QString::trimmed(), which takes them too.
QString trimmingBlanksAndTabs(const QString& text);

} // namespace CanonicalString
} // namespace vantle
