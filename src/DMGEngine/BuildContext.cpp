#include "DMGEngine/BuildContext.h"

#include "DMGEngine/DiskImageOperations.h"
#include "DMGEngine/ProcessError.h"
#include "DMGEngine/ProcessLaunchError.h"
#include "Models/CanonicalString.h"
#include "Platform/FileSystemError.h"

#include <charconv>
#include <cmath>

namespace vantle {

namespace {

// The whole text as a number, independent of the locale; none when any of it is not part of one.
std::optional<double> wholeNumber(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    double value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [stop, error] = std::from_chars(bytes.constData(), end, value);
    if (bytes.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

void BuildContext::onToolLine(const QString& line) const {
    static const QString kPercent = QStringLiteral("PERCENT:");
    static const QString kMessage = QStringLiteral("MESSAGE:");
    if (line.startsWith(kPercent)) {
        const double number =
            wholeNumber(CanonicalString::trimmingBlanksAndTabs(line.mid(kPercent.size()))).value_or(-1);
        if (number < 0) {
            events.send(BuildEvent::progress(std::nullopt));
            return;
        }
        const double fraction = number / 100;
        events.send(BuildEvent::progress(std::isnan(fraction) ? 1.0 : std::min(fraction, 1.0)));
        return;
    }
    if (CanonicalString::trimmingBlanksAndTabs(line).isEmpty())
        return;
    logLine(line.startsWith(kMessage) ? line.mid(kMessage.size()) : line);
}

void BuildContext::attachTracked(const QString& image, const QString& mountPoint, bool readOnly) const {
    attachTracked(image, mountPoint, readOnly, toolLines());
}

void BuildContext::attachTracked(const QString& image, const QString& mountPoint, bool readOnly,
                                 const ProcessRunner::LineHandler& onLine) const {
    try {
        DMGBuilder::attach(image, mountPoint, readOnly, mounts, onLine, cancellation);
    } catch (const ProcessError&) {
        mounts.remove(mountPoint);
        throw;
    } catch (const ProcessLaunchError&) {
        mounts.remove(mountPoint);
        throw;
    } catch (const FileSystemError&) {
        mounts.remove(mountPoint);
        throw;
    }
}

} // namespace vantle
