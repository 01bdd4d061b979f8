#pragma once

namespace vantle::DS {

// The type scale by name; `Typo::font()` turns a name into a font.
enum class FontToken {
    display,
    title,
    headline,
    body,
    bodyMedium,
    callout,
    caption,
    captionMedium,
    sectionLabel,
    mono,
    numeric,
};

} // namespace vantle::DS
