#pragma once

#include <QString>
#include <future>

namespace vantle {
struct BuildContext;
}

// The bodies of the first six build steps: they check the request, fill the staging folder,
// create the read/write image from it, attach it and write the Finder layout onto the volume.
// Each throws what went wrong; the step runner reports and wraps it.
namespace vantle::DMGBuilder::PreparationSteps {

void prepare(const BuildContext& context);
void copyApp(const BuildContext& context);

// The background picture and the volume icon, drawn into the staging folder while the app is
// copied into it: neither depends on the app's copy, which mostly waits for the disk.
class BackgroundAhead {
public:
    explicit BackgroundAhead(const BuildContext& context);
    ~BackgroundAhead(); // waits for the drawing: the clean-up removes the folder it writes into
    BackgroundAhead(const BackgroundAhead&) = delete;
    BackgroundAhead& operator=(const BackgroundAhead&) = delete;

    // The background step: waits for both, logs them and throws what made the background fail.
    void finish();

private:
    const BuildContext& m_context;
    std::future<void> m_background;
    std::future<bool> m_volumeIcon;
};

void createImage(const BuildContext& context);
void mount(const BuildContext& context);
void finderLayout(const BuildContext& context);

// The size argument of the read/write image for a staging folder of `bytes`: 15 % and 16 MB
// (of 1,048,576 bytes) more than its contents, so the copy fits with room for the layout files.
QString imageSizeArgument(qint64 bytes);

} // namespace vantle::DMGBuilder::PreparationSteps
