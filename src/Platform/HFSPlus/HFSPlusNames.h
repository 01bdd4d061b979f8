#pragma once

#include <QByteArray>
#include <optional>
#include <string>

// Names as an HFS+ catalog holds them: UTF-16, canonically decomposed the way a Mac decomposes
// them, with ":" of a POSIX name stored as "/" (the Mac's own swap, since "/" separates paths).
namespace vantle::platform::hfsplus::HFSPlusNames {

// The stored form of a POSIX name (UTF-8 bytes); empty when the bytes are not valid UTF-8.
std::optional<std::u16string> fromPosix(const QByteArray& posixName);
// The POSIX name a Mac shows for a stored name: UTF-8 with "/" shown as ":". Invalid UTF-16
// (a lone surrogate) becomes U+FFFD.
QByteArray toPosix(const std::u16string& storedName);
// Canonical decomposition after the format's rules (Unicode 3.2, some ranges kept composed).
std::u16string decompose(const std::u16string& name);

// Key order of an HFS+ (case-insensitive) catalog: folded UTF-16 units, ignorable ones skipped.
int compareCaseInsensitive(const std::u16string& a, const std::u16string& b);
// Key order of an HFSX (case-sensitive) catalog and of attribute names: plain UTF-16 units.
int compareBinary(const std::u16string& a, const std::u16string& b);

} // namespace vantle::platform::hfsplus::HFSPlusNames
