#pragma once

#include <QString>

namespace vantle {
struct BuildContext;
}

// The bodies of the first six build steps: they check the request, fill the staging folder,
// create the read/write image from it, attach it and write the Finder layout onto the volume.
// Each throws what went wrong; the step runner reports and wraps it.
namespace vantle::DMGBuilder::PreparationSteps {

void prepare(const BuildContext& context);
void copyApp(const BuildContext& context);
void background(const BuildContext& context);
void createImage(const BuildContext& context);
void mount(const BuildContext& context);
void finderLayout(const BuildContext& context);

// The size argument of the read/write image for a staging folder of `bytes`: 15 % and 16 MB
// (of 1,048,576 bytes) more than its contents, so the copy fits with room for the layout files.
QString imageSizeArgument(qint64 bytes);

} // namespace vantle::DMGBuilder::PreparationSteps
