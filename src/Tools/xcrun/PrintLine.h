#pragma once

#include <QString>
#include <cstdio>

namespace vantle::xcrun {

// One line of the tool's output, flushed at once: a caller reads lines as they come.
inline void printLine(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
    std::fflush(stream);
}

} // namespace vantle::xcrun
