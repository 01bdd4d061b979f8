/*
 * Builds the replace question without showing it and checks that the choice that loses nothing is
 * the one that Return and Escape both reach.
 */
#include "Features/Exporting/MessageBoxReplaceQuestion.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(MessageBoxReplaceQuestion, CancelIsTheDefaultAndTheEscapeButton) {
    const auto box =
        MessageBoxReplaceQuestion::makeBox(QStringLiteral("Replace “<b>Foo</b>.dmg”?"),
                                           QStringLiteral("A file with this name already exists in X."));
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 2);
    QAbstractButton* replace = nullptr;
    QAbstractButton* cancel = nullptr;
    // The text picks which pointer is assigned, so the order of the buttons does not matter; two
    // buttons reading "Replace" would leave cancel null.
    for (QAbstractButton* button : buttons)
        (button->text() == QStringLiteral("Replace") ? replace : cancel) = button;
    ASSERT_TRUE(replace && cancel);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(box->buttonRole(replace), QMessageBox::DestructiveRole);
    EXPECT_EQ(box->defaultButton(), cancel);
    EXPECT_EQ(box->escapeButton(), cancel);
    // The title carries b tags, which rich text would swallow and show as bold.
    EXPECT_EQ(box->textFormat(), Qt::PlainText) << "a file name is never markup";
    EXPECT_EQ(box->informativeText(), QStringLiteral("A file with this name already exists in X."));
}

} // namespace
} // namespace vantle
