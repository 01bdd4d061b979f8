#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace vantle::BackgroundRenderer {

// A background picture or volume icon that could not be drawn or written. Errors of the same
// case are equal.
class RenderError : public std::exception {
public:
    enum class Case { failed };

    static RenderError failed() { return RenderError(Case::failed); }

    Case errorCase() const { return m_case; }
    // The localized "The background image could not be rendered."
    QString message() const;
    const char* what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const RenderError& a, const RenderError& b) { return a.m_case == b.m_case; }

private:
    explicit RenderError(Case errorCase);

    Case m_case;
    QByteArray m_what;
};

} // namespace vantle::BackgroundRenderer
