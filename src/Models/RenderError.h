#pragma once

#include "Platform/Error.h"
#include "Platform/Localization.h"

namespace vantle {

// A picture the build needs could not be drawn or written: the background picture, and the
// volume icon, whose failures are reported the same way.
class RenderError : public Error {
public:
    enum class Kind { failed };

    explicit RenderError(Kind kind = Kind::failed)
        : Error(localized("The background image could not be rendered.")), m_kind(kind) {}

    Kind kind() const { return m_kind; }

    friend bool operator==(const RenderError& a, const RenderError& b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace vantle
