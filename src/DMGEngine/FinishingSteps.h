#pragma once

#include "DMGEngine/BuildResult.h"
#include "DMGEngine/MountTestReport.h"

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
MountTestReport mountTest(BuildContext& context);
BuildResult finish(BuildContext& context);

} // namespace vantle::DMGBuilder::FinishingSteps
