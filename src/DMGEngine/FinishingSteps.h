#pragma once

#include "DMGEngine/BuildResult.h"
#include "DMGEngine/MountTestReport.h"

#include <QStringList>
#include <future>
#include <mutex>

namespace vantle {
struct BuildContext;
}

// The bodies of the last five build steps: they eject the read/write image, convert it to the
// final format, verify it, test it mounted read-only and put it at the output path. Each throws
// what went wrong; the step runner reports and wraps it.
namespace vantle::DMGBuilder::FinishingSteps {

void detach(BuildContext& context);
void convert(BuildContext& context);
// Sets the context's checksum verification to true when the checksums hold.
void verify(BuildContext& context);

// The mount test's attach, started while the checksums are checked: both only read the final
// image, and attaching expands all of it. What the tool says waits for the mount test's step.
class AttachAhead {
public:
    explicit AttachAhead(const BuildContext& context);
    ~AttachAhead(); // waits for the attach: the clean-up must see its mount point
    AttachAhead(const AttachAhead&) = delete;
    AttachAhead& operator=(const AttachAhead&) = delete;

    // Waits for the attach, reports the tool's lines and throws what made it fail.
    void finish();

private:
    const BuildContext& m_context;
    std::mutex m_mutex;
    QStringList m_lines;
    std::future<void> m_attach;
};

// Attaches the final image read-only, unless `ahead` already does, and looks at the volume.
MountTestReport mountTest(BuildContext& context, AttachAhead* ahead = nullptr);
BuildResult finish(BuildContext& context);

} // namespace vantle::DMGBuilder::FinishingSteps
