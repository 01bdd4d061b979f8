#pragma once

#include <QString>
#include <ostream>

// Failed expectations show Qt strings as text instead of bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
