#include "Tools/hdiutil/ToolOutput.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>

namespace vantle::hdiutil {

namespace {
std::atomic<bool> g_terminate{false};
void onSignal(int) {
    g_terminate = true;
}
} // namespace

bool terminationRequested() {
    return g_terminate;
}

void installTerminationHandlers() {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

void ToolOutput::percent(double fraction) {
    if (!m_puppetStrings)
        return;
    const int value = int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100.0));
    if (value == m_lastPercent)
        return;
    m_lastPercent = value;
    std::printf("PERCENT:%d\n", value);
    std::fflush(stdout);
}

void ToolOutput::line(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ToolOutput::warning(const QString& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "hdiutil: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

void ToolOutput::raw(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

Progress ToolOutput::progress() {
    return {[this](double fraction) { percent(fraction); }, [] { return terminationRequested(); }};
}

} // namespace vantle::hdiutil
