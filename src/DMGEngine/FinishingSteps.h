#pragma once

#include "DMGEngine/BuildResult.h"
#include "DMGEngine/MountTestReport.h"

#include <QStringList>
#include <future>
#include <mutex>
#include <optional>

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

// The mount test's attach and the check of the original app's signature, started while the
// checksums are checked: the attach only reads the final image (and expands all of it), the
// check needs no image at all. What the tool says waits for the mount test's step.
class MountTestAhead {
public:
    explicit MountTestAhead(const BuildContext& context);
    ~MountTestAhead(); // waits for both: the clean-up must see the mount point
    MountTestAhead(const MountTestAhead&) = delete;
    MountTestAhead& operator=(const MountTestAhead&) = delete;

    // Waits for the attach, reports the tool's lines and throws what made it fail.
    void finish();
    // Waits for the original app's verdict.
    std::optional<bool> originalVerifies();

private:
    const BuildContext& m_context;
    std::mutex m_mutex;
    QStringList m_lines;
    std::future<void> m_attach;
    std::future<std::optional<bool>> m_originalVerifies;
};

// Attaches the final image read-only and checks the original app's signature, unless `ahead`
// already does both, and looks at the volume.
MountTestReport mountTest(BuildContext& context, MountTestAhead* ahead = nullptr);
BuildResult finish(BuildContext& context);

} // namespace vantle::DMGBuilder::FinishingSteps
