/*
 * Checks what a checklist draws for a status and how a screen reader hears its rows. The symbol
 * and colour table is static, so it is compared without building a widget. The other tests build a
 * view from CheckItem values, fetch rows by index and find the labels inside by their object names
 * "advice" and "detail", which the view therefore has to keep. The last test goes through Qt's
 * accessible interfaces and compares them with whole spoken sentences.
 */
#include "Components/ChecklistView.h"

#include "DesignSystem/DSLabel.h"

#include <QAccessible>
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
    // An index past the end gives null instead of a failure, so a caller has to test the pointer
    // before using it.
    EXPECT_EQ(empty.row(0), nullptr);

    // Both items carry the same title on purpose: rows must be kept apart by position, not folded
    // together because their titles match.
    const QList<CheckItem> items{
        {QUuid::createUuid(), "Code signature", CheckStatus::pass, "Valid.", std::nullopt},
        {QUuid::createUuid(), "Code signature", CheckStatus::fail, "<b>broken</b>",
         QString("Sign it again.")},
    };
    ChecklistView view(items);
    ASSERT_NE(view.row(1), nullptr);
    EXPECT_EQ(view.row(2), nullptr);
    // findChild also finds hidden widgets, so null shows that no advice label was made at all, not
    // that one was made and hidden.
    EXPECT_EQ(view.row(0)->findChild<DSLabel*>("advice"), nullptr);
    auto* advice = view.row(1)->findChild<DSLabel*>("advice");
    ASSERT_NE(advice, nullptr);
    EXPECT_EQ(advice->fullText(), "Sign it again.");
    auto* detail = view.row(1)->findChild<DSLabel*>("detail");
    EXPECT_EQ(detail->text(), "<b>broken</b>");
    // With automatic format detection Qt would take the tags for markup and draw a bold word.
    // Plain text shows the characters as they came.
    EXPECT_EQ(detail->textFormat(), Qt::PlainText);
    EXPECT_TRUE(detail->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(detail->wordWrap());
}

// A screen reader reads a row as one element, as a person sees it: what the symbol means in
// words, then the title, the detail and the advice. Nothing of the row is reached on its own.
TEST(ChecklistView, EachRowIsReadAsOneElementNamingItsStatusInWords) {
    struct Case {
        CheckStatus status;
        std::optional<QString> advice;
        const char* spoken;
    };
    // A detail that ends its sentence is followed by the advice as the next sentence.
    const Case table[] = {
        {CheckStatus::pass, std::nullopt, "Passed, Code signature, Valid."},
        {CheckStatus::warning, QString("Sign it with Developer ID."),
         "Warning, Code signature, Valid. Sign it with Developer ID."},
        {CheckStatus::fail, QString("Sign it again."), "Failed, Code signature, Valid. Sign it again."},
        {CheckStatus::info, std::nullopt, "Information, Code signature, Valid."},
        {CheckStatus::skipped, std::nullopt, "Skipped, Code signature, Valid."},
    };
    // The items are added in table order, so one index serves both the view's row and the expected
    // sentence.
    QList<CheckItem> items;
    for (const Case& each : table)
        items << CheckItem::make("Code signature", each.status, "Valid.", each.advice);
    ChecklistView view(items);
    view.show();
    for (int index = 0; index < items.size(); ++index) {
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(view.row(index));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::StaticText) << index;
        EXPECT_EQ(row->text(QAccessible::Name), QString::fromUtf8(table[index].spoken));
        // Qt would by default offer the labels inside the row as children, and their text would
        // then be read a second time.
        EXPECT_EQ(row->childCount(), 0) << index;
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    // Stops the test on a wrong count, since child(2) is dereferenced next.
    ASSERT_EQ(list->childCount(), items.size());
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), QString::fromUtf8(table[2].spoken));
}
