#include "Application/VantleApp.h"

#include "Features/Shell/MainWindow.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(VantleApp, OpensTheStartWindowWithTheProductNameAndItsSize) {
    VantleApp app;
    app.showStartWindow();
    const MainWindow& window = app.startWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.objectName(), QStringLiteral("home"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantle"));
    EXPECT_EQ(window.size(), QSize(1180, 760));
}

} // namespace
} // namespace vantle
