#pragma once

#include "AppBundle/AppBundleFixture.h"
#include "CanvasFixture.h"
#include "Features/CreativeAtelier/AppBanner.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace vantle::test {

// A canvas fixture that makes app bundles and answers the banner's chooser. Its pools are the
// page's: the inspections and pictures read on `workers`, the Quick Look previews on `quickLooks`
// (one thread, as the application's). Last, so that their work ends before the rest goes.
struct BannerFixture : test::CanvasFixture {
    QThreadPool workers;
    QThreadPool quickLooks;

    BannerFixture() { quickLooks.setMaxThreadCount(1); }

    QString bundle(const char* name, bool damaged = false) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(test::makeAppBundle(
            path, {{"CFBundleName", "Tool"}, {"CFBundleIdentifier", "com.example.tool"}}));
        if (damaged) {
            EXPECT_TRUE(test::writeFile(path + QStringLiteral("/Contents/Info.plist"), "not a plist"));
        }
        return path;
    }
    // Runs "Choose App…" with the chooser answering `path`, and waits for the inspection.
    void choose(AppBanner& banner, const std::optional<QString>& path) {
        banner.setChooser([path](QWidget*) { return path; });
        QSignalSpy finished(&banner, &AppBanner::inspectionFinished);
        banner.choose();
        if (path) {
            EXPECT_TRUE(finished.wait(10000));
        }
    }
};

} // namespace vantle::test
