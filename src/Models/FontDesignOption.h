#pragma once

#include "Models/Enumeration.h"

#include <QString>
#include <array>

namespace vantle {

// The design of the system font of a text layer.
enum class FontDesignOption { system, rounded, serif, monospaced };

template <> struct EnumTraits<FontDesignOption> {
    static constexpr const char* name = "FontDesignOption";
    static constexpr std::array allCases{FontDesignOption::system, FontDesignOption::rounded,
                                         FontDesignOption::serif, FontDesignOption::monospaced};
};

QString rawValue(FontDesignOption value);
// The localized text the pickers show.
QString title(FontDesignOption value);

} // namespace vantle
