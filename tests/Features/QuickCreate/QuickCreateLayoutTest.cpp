/*
 * Checks the two directions between an arrangement code and the positions of the two items.
 * applyLayout turns a code and the window size into centres and writes them to the project;
 * layoutPreset compares the centres with those the current size would give and answers kCustom
 * when none fit. Both must round alike, or a layout just applied would not be recognised.
 */
#include "Features/QuickCreate/QuickCreateLayout.h"

#include "Models/DMGProject.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using QuickCreateLayout::Centers;

struct ArrangementCase {
    int code;
    double width;
    double height;
    Centers expected;
};

// The centres are rounded halves away from zero: 0.27 × 650 = 175.5 gives 176, 0.73 × 650 =
// 474.5 gives 475, 0.48 × 410 = 196.8 gives 197.
TEST(QuickCreateLayout, ArrangementsPlaceBothItemsAtRoundedFractionsOfTheWindow) {
    // The wide gap uses 0.2 and 0.8 of the width at half the height: 0.2 × 640 = 128, 0.8 × 650 =
    // 520, 0.5 × 410 = 205.
    const ArrangementCase cases[] = {
        {QuickCreateLayout::kSideBySide, 640, 400, {{173, 192}, {467, 192}}},
        {QuickCreateLayout::kAppLeftWideGap, 640, 400, {{128, 200}, {512, 200}}},
        {QuickCreateLayout::kSideBySide, 650, 410, {{176, 197}, {475, 197}}},
        {QuickCreateLayout::kAppLeftWideGap, 650, 410, {{130, 205}, {520, 205}}},
    };
    for (const ArrangementCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " at " << c.width << "×" << c.height);
        DMGProject project;
        project.window.width = c.width;
        project.window.height = c.height;
        // The window size must be set before this call, as the centres are worked out from it.
        QuickCreateLayout::applyLayout(project, c.code);
        EXPECT_EQ(project.appItem.center, c.expected.app);
        EXPECT_EQ(project.applicationsItem.center, c.expected.applications);
        EXPECT_EQ(QuickCreateLayout::layoutPreset(project), c.code);
    }
}

TEST(QuickCreateLayout, RoundingTakesHalvesAwayFromZero) {
    // 474.5 tells this rule from rounding to even, which gives 474, and -0.5 tells it from floor(x
    // + 0.5), which gives 0.
    EXPECT_EQ(QuickCreateLayout::roundedPoint(175.5), 176);
    EXPECT_EQ(QuickCreateLayout::roundedPoint(474.5), 475);
    EXPECT_EQ(QuickCreateLayout::roundedPoint(-0.5), -1);
    EXPECT_EQ(QuickCreateLayout::roundedPoint(196.8), 197);
}

TEST(QuickCreateLayout, CustomAndUnknownCodesLeaveTheItemsWhereTheyAre) {
    DMGProject project;
    project.appItem.center = {10, 20};
    project.applicationsItem.center = {30, 40};
    const DMGProject before = project;
    for (const int code : {QuickCreateLayout::kCustom, 3, -1}) {
        QuickCreateLayout::applyLayout(project, code);
        EXPECT_EQ(project, before) << code;
    }
    EXPECT_EQ(QuickCreateLayout::layoutPreset(project), QuickCreateLayout::kCustom);
}

TEST(QuickCreateLayout, AnArrangementIsRecognisedOnlyWhileBothCentresMatchTheWindowSize) {
    DMGProject project;
    project.window.width = 640;
    project.window.height = 400;
    QuickCreateLayout::applyLayout(project, QuickCreateLayout::kSideBySide);

    DMGProject moved = project;
    // One point on one item is enough: 467 becomes 468, though the app still sits at its place.
    moved.applicationsItem.center.x += 1;
    EXPECT_EQ(QuickCreateLayout::layoutPreset(moved), QuickCreateLayout::kCustom);

    // A new size moves neither item, so the arrangement no longer matches.
    DMGProject resized = project;
    resized.window.width = 800;
    // At a width of 800 the app's centre would be 0.27 × 800 = 216, but it is still at 173.
    EXPECT_EQ(QuickCreateLayout::layoutPreset(resized), QuickCreateLayout::kCustom);

    // Unless the rounded centres of the new size happen to be the same.
    DMGProject barelyResized = project;
    barelyResized.window.height = 401; // 0.48 × 401 = 192.48 still rounds to 192
    EXPECT_EQ(QuickCreateLayout::layoutPreset(barelyResized), QuickCreateLayout::kSideBySide);
}

TEST(QuickCreateLayout, AWindowOfNoFiniteSizeOffersNoCentres) {
    EXPECT_FALSE(QuickCreateLayout::centers(QuickCreateLayout::kSideBySide, qQNaN(), 400));
    DMGProject project;
    // Infinity equals itself, so the comparison with the copy below can hold; a NaN width would
    // differ even from its own copy.
    project.window.width = qInf();
    const DMGProject before = project;
    QuickCreateLayout::applyLayout(project, QuickCreateLayout::kAppLeftWideGap);
    EXPECT_EQ(project, before);
}

} // namespace
} // namespace vantle
