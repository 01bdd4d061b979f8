#include "Components/ChecklistView.h"

#include "DesignSystem/DSLabel.h"

#include <gtest/gtest.h>

using namespace vantle;
using DS::ColorToken;

TEST(ChecklistView, EachStatusHasItsSymbolAndColour) {
    using Look = ChecklistView::StatusLook;
    EXPECT_EQ(ChecklistView::look(CheckStatus::pass), (Look{"checkmark.circle.fill", ColorToken::success}));
    EXPECT_EQ(ChecklistView::look(CheckStatus::warning),
              (Look{"exclamationmark.triangle.fill", ColorToken::warning}));
    EXPECT_EQ(ChecklistView::look(CheckStatus::fail), (Look{"xmark.octagon.fill", ColorToken::danger}));
    EXPECT_EQ(ChecklistView::look(CheckStatus::info), (Look{"info.circle.fill", ColorToken::info}));
    EXPECT_EQ(ChecklistView::look(CheckStatus::skipped), (Look{"minus.circle", ColorToken::tertiaryText}));
}

TEST(ChecklistView, ShowsEveryRowInOrderWithAdviceOnlyWhenThereIsSome) {
    ChecklistView empty;
    EXPECT_EQ(empty.row(0), nullptr);

    const QList<CheckItem> items{
        {QUuid::createUuid(), "Code signature", CheckStatus::pass, "Valid.", std::nullopt},
        {QUuid::createUuid(), "Code signature", CheckStatus::fail, "<b>broken</b>",
         QString("Sign it again.")},
    };
    ChecklistView view(items);
    ASSERT_NE(view.row(1), nullptr);
    EXPECT_EQ(view.row(2), nullptr);
    EXPECT_EQ(view.row(0)->findChild<DSLabel*>("advice"), nullptr);
    auto* advice = view.row(1)->findChild<DSLabel*>("advice");
    ASSERT_NE(advice, nullptr);
    EXPECT_EQ(advice->fullText(), "Sign it again.");
    auto* detail = view.row(1)->findChild<DSLabel*>("detail");
    EXPECT_EQ(detail->text(), "<b>broken</b>");
    EXPECT_EQ(detail->textFormat(), Qt::PlainText);
    EXPECT_TRUE(detail->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(detail->wordWrap());
}
