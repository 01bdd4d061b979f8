#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/DisclosureButton.h"
#include "DesignSystem/HoverHighlight.h"
#include "DesignSystem/PanelKeys.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vantle;

TEST(DSButton, ShowsAmpersandsAsTextAndIs28High) {
    DSButton button(DSButton::Kind::secondary, "Tom & Jerry");
    EXPECT_EQ(button.label(), "Tom & Jerry");
    EXPECT_EQ(button.text(), "Tom && Jerry"); // not a mnemonic
    EXPECT_EQ(button.sizeHint().height(), 28);
}

// A symbol goes before the label, in its colour, and the button grows to hold it.
TEST(DSButton, DrawsItsSymbolBeforeTheLabel) {
    DSButton plain(DSButton::Kind::secondary, QStringLiteral("Edit Background"));
    DSButton withSymbol(DSButton::Kind::secondary, QStringLiteral("Edit Background"));
    withSymbol.setSymbol(QStringLiteral("paintbrush"));
    EXPECT_GT(withSymbol.sizeHint().width(), plain.sizeHint().width() + 14);
    withSymbol.resize(withSymbol.sizeHint());
    plain.resize(withSymbol.sizeHint());
    const QImage drawn = withSymbol.grab().toImage();
    const QImage bare = plain.grab().toImage();
    // Left of where the centred label alone would begin, only the symbol draws.
    const int labelStart = (bare.width() - plain.fontMetrics().horizontalAdvance(plain.label())) / 2;
    int inked = 0;
    for (int x = 12; x < labelStart - 2; ++x)
        for (int y = 6; y < drawn.height() - 6; ++y)
            inked += drawn.pixel(x, y) != bare.pixel(x, y);
    EXPECT_GT(inked, 10);
}

// A screen reader hears a disclosure open and close, and opens it with the press a button has.
TEST(DisclosureButton, IsAButtonThatIsExpandedOrCollapsedForAScreenReader) {
    DisclosureButton disclosure(QStringLiteral("Size"), DS::FontToken::sectionLabel);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&disclosure);
    ASSERT_TRUE(accessible && accessible->actionInterface());
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Size"));
    const auto expect = [&](bool expanded) {
        EXPECT_TRUE(accessible->state().expandable);
        EXPECT_EQ(accessible->state().expanded, expanded);
        EXPECT_EQ(accessible->state().collapsed, !expanded);
        EXPECT_FALSE(accessible->state().checkable);
    };
    expect(false);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(disclosure.isOpen());
    expect(true);
    disclosure.setOpenState(false);
    expect(false);
}

TEST(DSLabel, ShowsOutsideTextAsPlainText) {
    DSLabel label("<img src=\"/etc/passwd\"><b>App</b>", DS::FontToken::body, DS::ColorToken::primaryText);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), "<img src=\"/etc/passwd\"><b>App</b>");
}

TEST(HoverHighlight, FollowsThePointerInAndOut) {
    QWidget tile;
    HoverHighlight* highlight = HoverHighlight::install(&tile, 10);
    EXPECT_FALSE(highlight->hovering());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    EXPECT_TRUE(highlight->hovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    EXPECT_FALSE(highlight->hovering());
}

TEST(PanelKeys, ActOnlyOnKeysThatReachThePanel) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* outsideField = new QLineEdit;
    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    auto* insideButton = new QPushButton("x");
    auto* insideText = new QLineEdit;
    panelLayout->addWidget(insideButton);
    panelLayout->addWidget(insideText);
    layout->addWidget(outsideField);
    layout->addWidget(panel);
    int returns = 0;
    int escapes = 0;
    PanelKeys keys(panel);
    keys.setReturnAction([&] { ++returns; });
    keys.setEscapeAction([&] { ++escapes; });
    window.show();

    QTest::keyClick(outsideField, Qt::Key_Return);
    QTest::keyClick(outsideField, Qt::Key_Escape);
    EXPECT_EQ(returns, 0);
    EXPECT_EQ(escapes, 0);

    QTest::keyClick(panel, Qt::Key_Return);
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(escapes, 1);

    // A modified key is no panel key.
    QTest::keyClick(panel, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(returns, 1);

    // A plain text field leaves Return to the panel, as in a desktop dialog; one whose Return
    // finishes its entry keeps it.
    insideText->setFocus();
    QTest::keyClick(insideText, Qt::Key_Return);
    EXPECT_EQ(returns, 2);
    PanelKeys::markUsesReturn(*insideText);
    QTest::keyClick(insideText, Qt::Key_Return);
    EXPECT_EQ(returns, 2);
}
