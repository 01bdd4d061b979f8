/*
 * Checks the size and maximized flag a window should open with, given its default size and the
 * screen's free area.
 */
#include "Features/Shell/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(WindowFit, AWindowTooLargeForTheScreenOpensMaximizedWithASizeThatFits) {
    const QSize document(1320, 820);
    struct Case {
        const char* name;
        QRect available;
        WindowFit::Placement expected;
    };
    // The rows imply 40 units for the title bar: 820 + 40 = 860 just fits, while 859 leaves 819
    // and maximizes. Each side shrinks separately, and an empty area counts as no limit.
    const Case cases[] = {
        {"desktop", {0, 0, 1920, 1160}, {document, false}},
        {"just room for the title bar", {0, 0, 1320, 860}, {document, false}},
        {"a title bar short", {0, 0, 1320, 859}, {{1320, 819}, true}},
        {"1024 × 700 under a panel", {0, 28, 1024, 672}, {{1024, 632}, true}},
        {"too narrow only", {0, 0, 1280, 1024}, {{1280, 820}, true}},
        {"no screen", {}, {document, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowFit::initial(document, c.available), c.expected);
    }
}

// The tests' screen is a desktop's, so the windows they make open at their default sizes.
TEST(WindowFit, TheTestsScreenHoldsEveryDefaultWindow) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(WindowFit::initial({1320, 820}, screen->availableGeometry()).maximized)
        << screen->availableGeometry().width() << " × " << screen->availableGeometry().height();
}

} // namespace
} // namespace vantle
