#include "Features/Shell/ModeTabs.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/ControlColors.h"
#include "DesignSystem/Palette.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QButtonGroup>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace vantle {
namespace {

void accessibleAction(QAbstractButton* button, const QString& action) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(accessible && accessible->actionInterface());
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(action))
        << accessible->actionInterface()->actionNames().join(u' ').toStdString();
    accessible->actionInterface()->doAction(action);
}

// The chosen segment is drawn on the selected colour and the others on the track, in both
// appearances: the colours whose contrast the design's control colours hold.
TEST(ModeTabs, TheChosenSegmentIsDrawnOnTheSelectedColourInBothAppearances) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Appearance::instance().setMode(dark ? Appearance::Mode::dark : Appearance::Mode::light);
        ModeTabs tabs;
        tabs.setSelection(SidebarItem::export_);
        tabs.resize(tabs.sizeHint());
        tabs.show();
        const QImage picture = tabs.grab().toImage();
        const DS::ControlColors colors = DS::ControlColors::segment();
        for (QAbstractButton* segment : tabs.segments()->buttons()) {
            // Beside the label, inside the pill's rounded corners.
            const QPoint spot = segment->geometry().topLeft() + QPoint(3, segment->height() / 2);
            const DS::ColorToken fill = segment->isChecked() ? colors.onFill : colors.offFill;
            EXPECT_EQ(picture.pixelColor(spot).rgb(), DS::Palette::color(fill, dark).rgb())
                << segment->text().toStdString();
        }
    }
    Appearance::instance().setMode(Appearance::Mode::light);
}

struct WayToCheck {
    const char* name;
    std::function<void(QAbstractButton*)> check;
};

// However a person checks a segment, with the mouse, the keyboard or a screen reader, the
// segment asks for its page, and only once.
TEST(ModeTabs, EveryWayOfCheckingASegmentAsksForItsPageOnce) {
    const WayToCheck ways[] = {
        {"mouse click", [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }},
        {"space key", [](QAbstractButton* b) { QTest::keyClick(b, Qt::Key_Space); }},
        {"accessible toggle",
         [](QAbstractButton* b) { accessibleAction(b, QAccessibleActionInterface::toggleAction()); }},
        {"plain toggle", [](QAbstractButton* b) { b->toggle(); }},
    };
    for (const WayToCheck& way : ways) {
        SCOPED_TRACE(way.name);
        ModeTabs tabs;
        tabs.show();
        QSignalSpy requests(&tabs, &ModeTabs::selectionRequested);
        way.check(tabs.segments()->button(1));
        ASSERT_EQ(requests.count(), 1);
        EXPECT_EQ(requests.front().front().value<SidebarItem>(), SidebarItem::export_);
        EXPECT_EQ(tabs.shownMode(), SidebarItem::export_);
    }
}

TEST(ModeTabs, ShowingAPageAsksForNothingAndClickingTheCheckedSegmentStillAsks) {
    ModeTabs tabs;
    tabs.show();
    QSignalSpy requests(&tabs, &ModeTabs::selectionRequested);
    tabs.setSelection(SidebarItem::validation);
    tabs.setSelection(SidebarItem::backgrounds); // outside the four: Design shows as checked
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(tabs.shownMode(), SidebarItem::atelier);

    QTest::mouseClick(tabs.segments()->button(0), Qt::LeftButton);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.front().front().value<SidebarItem>(), SidebarItem::atelier);
}

} // namespace
} // namespace vantle
