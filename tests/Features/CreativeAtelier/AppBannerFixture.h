#pragma once

#include "CanvasFixture.h"
#include "Features/CreativeAtelier/AppBanner.h"
#include "Services/AppBundleFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vantle::test {

// A canvas fixture that makes app bundles and answers the banner's chooser.
struct BannerFixture : test::CanvasFixture {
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
