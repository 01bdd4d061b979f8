#include "Features/CreativeAtelier/AppChoice.h"

#include "AppBannerFixture.h"
#include "AppBundle/AppInspectorError.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace vantle {
namespace {

using Kind = AppChoice::Outcome::Kind;

// Choices of one window, each recording what became of it.
struct ChoiceFixture : test::BannerFixture {
    QObject requester;
    QList<std::optional<AppChoice::Outcome>> outcomes;

    qsizetype choose(const QString& path, ProjectEditor& target) {
        const qsizetype index = outcomes.size();
        outcomes.append(std::nullopt);
        AppChoice::start(
            path, QStringLiteral("Choose App"), target, requester,
            [this, index](const AppChoice::Outcome& outcome) { outcomes[index] = outcome; }, workers);
        return index;
    }
    qsizetype choose(const QString& path) { return choose(path, editor); }
    bool waitForAll() {
        return QTest::qWaitFor(
            [this] {
                return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o.has_value(); });
            },
            10000);
    }
};

// Both inspections run on the window's pool in the order asked: the earlier one lands first and
// is dropped all the same, because a later choice was made.
TEST(AppChoice, TheNewestChoiceOfAWindowWins) {
    ChoiceFixture f;
    const QString first = f.bundle("First.app");
    const QString second = f.bundle("Second.app");
    f.workers.setMaxThreadCount(1);
    f.choose(first);
    f.choose(second);
    ASSERT_TRUE(f.waitForAll());
    EXPECT_EQ(f.outcomes[0]->kind, Kind::dropped);
    EXPECT_EQ(f.outcomes[1]->kind, Kind::set);
    ASSERT_TRUE(f.project.app);
    EXPECT_EQ(f.project.app->path, second);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Choose App")});
}

TEST(AppChoice, AFailedInspectionSaysWhyAndChangesNothing) {
    ChoiceFixture f;
    f.choose(f.bundle("Broken.app", true));
    ASSERT_TRUE(f.waitForAll());
    EXPECT_EQ(f.outcomes[0]->kind, Kind::failed);
    EXPECT_EQ(f.outcomes[0]->message,
              AppInspectorError(AppInspectorError::Kind::unreadable, QStringLiteral("Broken.app")).message());
    EXPECT_FALSE(f.project.app);
    EXPECT_TRUE(f.steps().isEmpty());
}

// The step belongs to the window: a requester gone meanwhile (the banner of a page left) still
// has the app set, and only its message is skipped. A window closed meanwhile gets no step.
TEST(AppChoice, ARequesterGoneStillSetsTheAppAndAnEditorGoneGetsNoStep) {
    ChoiceFixture f;
    auto requester = std::make_unique<QObject>();
    bool heard = false;
    const QString tool = f.bundle("Tool.app");
    AppChoice::start(
        tool, QStringLiteral("Choose App"), f.editor, *requester,
        [&](const AppChoice::Outcome&) { heard = true; }, f.workers);
    requester.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.project.app.has_value(); }, 10000));
    EXPECT_EQ(f.project.app->path, tool);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Choose App")});
    QTest::qWait(20);
    EXPECT_FALSE(heard);

    DMGProject other;
    auto editor = std::make_unique<ProjectEditor>(ProjectBinding{[&]() -> const DMGProject& { return other; },
                                                                 [&](const DMGProject& p) { other = p; }});
    f.choose(f.bundle("Other.app"), *editor);
    editor.reset();
    ASSERT_TRUE(f.waitForAll());
    EXPECT_EQ(f.outcomes[0]->kind, Kind::dropped);
    EXPECT_FALSE(other.app);
}

} // namespace
} // namespace vantle
