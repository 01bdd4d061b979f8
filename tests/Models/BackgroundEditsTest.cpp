/*
 * Checks the edits that change a background in place: the kind of a fill, its colours and angle,
 * and its picture. Each fill case copies a starting value, applies one or more edits and compares
 * the whole result, so a part that should have stayed the same is checked as well. The picture
 * tests cover settings without a picture, a new picture and a replaced one.
 */
#include "Models/BackgroundEdits.h"

#include "Models/DMGProject.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Two clearly different colours, so a swapped or lost one shows in a comparison.
const RGBAColor kA{1, 0, 0, 1};
const RGBAColor kB{0, 0, 1, 1};

TEST(BackgroundEdits, FillKindConversions) {
    using Kind = BackgroundFill::Kind;
    // The kinds in through are applied one after the other to the same fill, so a case can show
    // what a detour loses.
    struct Case {
        const char* name;
        BackgroundFill from;
        QList<Kind> through;
        BackgroundFill to;
    };
    // Radial holds no angle, so 30 is gone after linear to radial and the way back gives 90. Solid
    // keeps the first colour alone, so going back to linear uses kA for both ends and kB is lost.
    for (const Case& c : {
             Case{"solid to linear",
                  BackgroundFill::solid(kA),
                  {Kind::linear},
                  BackgroundFill::linear(kA, kA, 90)},
             Case{"linear to radial and back",
                  BackgroundFill::linear(kA, kB, 30),
                  {Kind::radial, Kind::linear},
                  BackgroundFill::linear(kA, kB, 90)},
             Case{"the second colour is lost through solid",
                  BackgroundFill::linear(kA, kB, 30),
                  {Kind::solid, Kind::linear},
                  BackgroundFill::linear(kA, kA, 90)},
             Case{"solid to its own kind",
                  BackgroundFill::solid(kA),
                  {Kind::solid},
                  BackgroundFill::solid(kA)},
             Case{"radial to its own kind",
                  BackgroundFill::radial(kA, kB),
                  {Kind::radial},
                  BackgroundFill::radial(kA, kB)},
             Case{"linear to its own kind starts at 90",
                  BackgroundFill::linear(kA, kB, 30),
                  {Kind::linear},
                  BackgroundFill::linear(kA, kB, 90)},
         }) {
        BackgroundFill fill = c.from;
        for (Kind kind : c.through)
            BackgroundEdits::applyFillKind(fill, kind);
        EXPECT_EQ(fill, c.to) << c.name;
    }
}

TEST(BackgroundEdits, ColoursAndTheAngleChangeOnlyWhereTheFillHasThem) {
    const RGBAColor picked{0, 1, 0, 1};
    struct Case {
        BackgroundFill from;
        BackgroundFill primary, secondary, angled;
    };
    // A solid fill ignores the second colour and the angle, and a radial fill ignores the angle;
    // they stay as they were instead of changing kind.
    for (const Case& c : {
             Case{BackgroundFill::solid(kA), BackgroundFill::solid(picked), BackgroundFill::solid(kA),
                  BackgroundFill::solid(kA)},
             Case{BackgroundFill::linear(kA, kB, 30), BackgroundFill::linear(picked, kB, 30),
                  BackgroundFill::linear(kA, picked, 30), BackgroundFill::linear(kA, kB, 135)},
             Case{BackgroundFill::radial(kA, kB), BackgroundFill::radial(picked, kB),
                  BackgroundFill::radial(kA, picked), BackgroundFill::radial(kA, kB)},
         }) {
        BackgroundFill fill = c.from;
        BackgroundEdits::applyFillPrimaryColor(fill, picked);
        EXPECT_EQ(fill, c.primary);
        // Each edit starts again from the original, so the edits do not add up.
        fill = c.from;
        BackgroundEdits::applyFillSecondaryColor(fill, picked);
        EXPECT_EQ(fill, c.secondary);
        fill = c.from;
        BackgroundEdits::setGradientAngle(fill, 135);
        EXPECT_EQ(fill, c.angled);
    }
}

TEST(BackgroundEdits, PictureEditsNeedAPictureAndAlignmentResetsTheOffset) {
    // Without a picture both edits do nothing; in particular they do not create one.
    BackgroundSettings none;
    BackgroundEdits::applyImageAlignment(none, ImageAlignment::top);
    BackgroundEdits::editImage(none, [](BackgroundImage& i) { i.opacity = 0.5; });
    EXPECT_FALSE(none.image);

    BackgroundSettings set;
    // The alignment is already center, so this shows that choosing the same alignment again still
    // moves the offset from (12, -8) back to (0, 0).
    set.image = BackgroundImage{QStringLiteral("A"), 1, {12, -8}, 1, ImageAlignment::center, true};
    BackgroundEdits::applyImageAlignment(set, ImageAlignment::center);
    EXPECT_EQ(set.image->offset, (CanvasPoint{0, 0}));
    EXPECT_EQ(set.image->alignment, ImageAlignment::center);
}

TEST(BackgroundEdits, ANewPictureStartsWithTheDefaultsAndAReplacedOneKeepsItsSettings) {
    DMGProject project;
    BackgroundEdits::setBackgroundImage(project, QStringLiteral("ONE"), QByteArray("one"));
    EXPECT_EQ(project.background.image,
              (BackgroundImage{QStringLiteral("ONE"), 1, {0, 0}, 1, ImageAlignment::center, true}));
    // Every setting differs from its default, so a reset during the replacement below would be
    // noticed. Just the asset ID may change.
    project.background.image =
        BackgroundImage{QStringLiteral("ONE"), 1.5, {10, 20}, 0.6, ImageAlignment::topLeading, false};
    BackgroundEdits::setBackgroundImage(project, QStringLiteral("TWO"), QByteArray("two"));
    EXPECT_EQ(
        project.background.image,
        (BackgroundImage{QStringLiteral("TWO"), 1.5, {10, 20}, 0.6, ImageAlignment::topLeading, false}));
    EXPECT_EQ(project.assets.value(QStringLiteral("ONE")), QByteArray("one")); // kept until saved
    EXPECT_EQ(project.assets.value(QStringLiteral("TWO")), QByteArray("two"));
}

} // namespace
} // namespace vantle
