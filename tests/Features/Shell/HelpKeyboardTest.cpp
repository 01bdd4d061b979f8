#include "Features/Shell/HelpKeyboard.h"

#include "Application/AppFixture.h"
#include "Components/LinkButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/CreativeAtelier/Canvas/CanvasKeyboard.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Help/HelpView.h"
#include "Features/Setup/SetupWizard.h"
#include "Features/Shell/WindowMenus.h"

#include <QAction>
#include <QGridLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace vantle {
namespace {

struct HelpWindow : ::testing::Test, AppFixture {
    HelpView& showHelp(MainWindow& window) {
        window.workspace().setSelection(SidebarItem::help);
        auto* page = qobject_cast<HelpView*>(window.page());
        EXPECT_TRUE(page);
        return *page;
    }

    static QStringList shownKeys(const HelpView& page) {
        QStringList keys;
        for (const DSLabel* label : page.keyLabels())
            keys << label->text();
        return keys;
    }
};

// The keys the Help page names are the keys this window's menus answer to, as the menus show
// them: a key moved in the menus' table moves in Help too.
TEST_F(HelpWindow, TheKeyboardTableNamesTheKeysTheWindowsMenusBind) {
    MainWindow& window = documentWindow();
    const HelpView& page = showHelp(window);
    const auto key = [&](MenuCommand command) {
        const QKeySequence bound = window.menus().action(command)->shortcut();
        EXPECT_FALSE(bound.isEmpty()) << rawValue(command).toStdString();
        return bound.toString(QKeySequence::NativeText);
    };
    using C = MenuCommand;
    const QString slash = QStringLiteral(" / ");
    const QStringList fromMenus = {
        key(C::newProject) + slash + key(C::openProject) + slash + key(C::save),
        key(C::quickCreate),
        key(C::exportDMG),
        key(C::modeDesign) + QStringLiteral(" – ") + key(C::modeValidation),
        QString(), // the canvas's tool letters, below
        key(C::duplicateLayer) + slash + key(C::deleteLayer),
        QString(), // the canvas's arrows, below
        key(C::zoomIn) + slash + key(C::zoomOut) + slash + key(C::actualSize),
        key(C::quickLook),
        key(C::toggleInspector) + slash + key(C::toggleLayers),
    };
    const QStringList shown = shownKeys(page);
    ASSERT_EQ(shown.size(), fromMenus.size());
    for (int row = 0; row < shown.size(); ++row) {
        if (!fromMenus[row].isEmpty()) {
            EXPECT_EQ(shown[row], fromMenus[row]) << row;
        }
        // Nothing of the Mac's keyboard is left: those keys do nothing here.
        for (const QChar mac : QStringLiteral("⌘⌥⇧⌃⌫"))
            EXPECT_FALSE(shown[row].contains(mac)) << shown[row].toStdString();
    }
    EXPECT_EQ(shown[4], QStringLiteral("V T R O L A"));
    EXPECT_EQ(shown[6], QStringLiteral("← ↑ → ↓"));
}

// The letters and arrows of the table are keys the canvas answers to.
TEST_F(HelpWindow, TheCanvasKeysOfTheTableAreTheKeysTheCanvasAnswers) {
    DMGProject project = named(QStringLiteral("Installer"));
    MainWindow& window = documentWindow(project);
    const QStringList shown = shownKeys(showHelp(window));
    ASSERT_GT(shown.size(), 6);
    for (const QString& letter : shown[4].split(QLatin1Char(' '))) {
        window.workspace().setTool(CanvasTool::image);
        const CanvasKeyPress press{letter.at(0).unicode(), letter.toLower(), Qt::NoModifier};
        EXPECT_EQ(CanvasKeyboard::handleKey(press, *window.editor(), window.workspace()),
                  KeyPressResult::handled)
            << letter.toStdString();
        EXPECT_EQ(QString(shortcut(window.workspace().tool())), letter.toLower());
    }
    const std::pair<QChar, int> arrows[] = {
        {u'←', Qt::Key_Left}, {u'↑', Qt::Key_Up}, {u'→', Qt::Key_Right}, {u'↓', Qt::Key_Down}};
    for (const auto& [arrow, code] : arrows) {
        EXPECT_TRUE(shown[6].contains(arrow));
        window.workspace().setCanvasSelection(CanvasSelection::appIcon());
        const DMGProject before = window.editor()->project();
        EXPECT_EQ(CanvasKeyboard::handleKey({code, {}, Qt::NoModifier}, *window.editor(), window.workspace()),
                  KeyPressResult::handled);
        EXPECT_NE(window.editor()->project(), before) << code;
    }
}

// Each link reads as the page names it and opens Apple's page of that name; "Developer ID" is the
// page the setup assistant's "About Developer ID" opens.
TEST_F(HelpWindow, EachDocumentationLinkOpensItsAddressInTheBrowser) {
    const std::pair<const char*, const char*> expected[] = {
        {"Notarizing macOS software before distribution",
         "https://developer.apple.com/documentation/security/notarizing-macos-software-before-distribution"},
        {"Developer ID", "https://developer.apple.com/developer-id/"},
        {"Customizing the notarization workflow",
         "https://developer.apple.com/documentation/security/customizing-the-notarization-workflow"},
    };
    HelpView& page = showHelp(startWindow());
    ASSERT_EQ(page.links().size(), std::size(expected));
    for (size_t index = 0; index < std::size(expected); ++index) {
        LinkButton* link = page.links()[qsizetype(index)];
        EXPECT_EQ(link->text(), QString::fromUtf8(expected[index].first));
        openedLinks.clear();
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(openedLinks, QStringList{QString::fromUtf8(expected[index].second)})
            << expected[index].first;
    }
    EXPECT_EQ(QString::fromLatin1(SetupWizard::kDeveloperIDURL), QString::fromUtf8(expected[1].second));
}

// Each row of the keyboard table says what its keys do, in the page's words.
TEST_F(HelpWindow, TheKeyboardTableSaysWhatEachRowsKeysDo) {
    const char* const meanings[] = {
        "New, open, save project",
        "Quick Create",
        "Export",
        "Design, Export, Sign & Notarize, Validate",
        "Canvas tools: select, text, rectangle, ellipse, line, arrow",
        "Duplicate / delete layer",
        "Nudge 1 pt (Shift 10 pt)", // the Mac's ⇧, named as this desktop names the key
        "Zoom in, out, actual size",
        "Quick Look the finished window",
        "Show or hide Inspector / Layers",
    };
    const HelpView& page = showHelp(startWindow());
    ASSERT_EQ(page.keyLabels().size(), std::size(meanings));
    for (size_t row = 0; row < std::size(meanings); ++row) {
        const DSLabel* keys = page.keyLabels()[qsizetype(row)];
        // The meaning is the text beside the keys, in the grid's second column.
        QGridLayout* grid = nullptr;
        for (QGridLayout* each : page.findChildren<QGridLayout*>()) {
            if (each->indexOf(keys) >= 0)
                grid = each;
        }
        ASSERT_NE(grid, nullptr);
        int line = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(keys), &line, &column, &rowSpan, &columnSpan);
        const auto* meaning = qobject_cast<DSLabel*>(grid->itemAtPosition(line, 1)->widget());
        ASSERT_NE(meaning, nullptr);
        EXPECT_EQ(meaning->fullText(), QString::fromUtf8(meanings[row])) << row;
    }
}

} // namespace
} // namespace vantle
