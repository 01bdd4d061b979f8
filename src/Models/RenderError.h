#pragma once

#include "Platform/Localization.h"

#include <QByteArray>
#include <QString>
#include <exception>

namespace vantle {

// A picture the build needs could not be drawn or written: the background picture, and the
// volume icon, whose failures are reported the same way.
class RenderError : public std::exception {
public:
    enum class Kind { failed };

    explicit RenderError(Kind kind = Kind::failed) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    QString message() const { return localized("The background image could not be rendered."); }
    const char* what() const noexcept override { return "The background image could not be rendered."; }

    friend bool operator==(const RenderError& a, const RenderError& b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace vantle
