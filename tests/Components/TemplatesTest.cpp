#include "Components/DesignThumbnail.h"
#include "Components/SaveTemplateSheet.h"
#include "Components/TemplateCard.h"
#include "DesignSystem/DSButton.h"
#include "Persistence/TemplateLibrary.h"
#include "Support/WritesFail.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

using namespace vantle;

namespace {

DMGProject exampleProject() {
    DMGProject project;
    project.name = "Example Installer";
    project.assets.insert("app-icon", QByteArray("icon"));
    project.export_.destinationPath = QString("/home/user/Desktop");
    return project;
}

} // namespace

TEST(TemplateCard, SizeTextDropsFractionsAndNeverFails) {
    const std::tuple<double, double, const char*> table[] = {
        {660, 420, "660×420"},
        {640.7, 400, "640×400"},
        {std::numeric_limits<double>::quiet_NaN(), 400, "—×400"},
        {std::ldexp(1.0, 63), 1, "9223372036854775808×1"},
    };
    for (const auto& [width, height, text] : table) {
        WindowSettings window;
        window.width = width;
        window.height = height;
        EXPECT_EQ(TemplateCard::sizeText(window), QString::fromUtf8(text));
    }
}

TEST(TemplateCard, PreviewCarriesTheAppAndItsIcon) {
    const DesignTemplate& style = DesignTemplate::defaultStyle();
    const DMGProject without = TemplateCard::previewProject(style, std::nullopt, std::nullopt);
    EXPECT_EQ(without.appItem.label, DMGProject().appItem.label);
    EXPECT_EQ(without.templateID, style.id);

    AppReference app;
    app.path = "/Applications/Example.app";
    app.name = "Example";
    const DMGProject with = TemplateCard::previewProject(style, QByteArray("png"), app);
    EXPECT_EQ(with.appItem.label, "Example.app");
    EXPECT_EQ(with.assets.value("app-icon"), QByteArray("png"));
    EXPECT_EQ(with.app, app);
}

TEST(TemplateCard, ShowsTheCheckAndSummaryOnlyWhenThereAndClicksOnce) {
    DesignTemplate plain = DesignTemplate::defaultStyle();
    plain.summary.clear();
    TemplateCard card(plain, std::nullopt, std::nullopt, false);
    EXPECT_FALSE(card.showsCheckMark());
    EXPECT_FALSE(card.showsSummary());
    TemplateCard current(DesignTemplate::defaultStyle(), std::nullopt, std::nullopt, true);
    EXPECT_TRUE(current.showsCheckMark());
    EXPECT_TRUE(current.showsSummary());
    QSignalSpy clicked(&current, &QAbstractButton::clicked);
    current.resize(240, 220);
    QTest::mouseClick(&current, Qt::LeftButton, Qt::NoModifier, QPoint(120, 200));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(SaveTemplateSheet, NameStartsFromTheProjectAndSaveNeedsMoreThanBlanks) {
    QTemporaryDir folder;
    TemplateLibrary library(folder.path());
    SaveTemplateSheet sheet(exampleProject(), library);
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.nameField()->text(), "Example Installer Style");
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    sheet.nameField()->setText(" \t ");
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    EXPECT_EQ(SaveTemplateSheet::trimmedName("  Ocean\t"), "Ocean");
    EXPECT_EQ(SaveTemplateSheet::trimmedName("\nOcean"), "\nOcean");
}

TEST(SaveTemplateSheet, EscapeCancelsAndReturnSaves) {
    QTemporaryDir folder;
    TemplateLibrary library(folder.path());
    {
        SaveTemplateSheet sheet(exampleProject(), library);
        sheet.show();
        QTest::keyClick(sheet.nameField(), Qt::Key_Escape);
        EXPECT_EQ(sheet.result(), QDialog::Rejected);
        EXPECT_TRUE(library.userTemplates().isEmpty());
    }
    SaveTemplateSheet sheet(exampleProject(), library);
    sheet.show();
    sheet.nameField()->setFocus();
    sheet.nameField()->setText("  Ocean  ");
    sheet.descriptionField()->setText(" calm ");
    QTest::keyClick(sheet.nameField(), Qt::Key_Return);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(library.userTemplates().size(), 1);
    const DesignTemplate& saved = library.userTemplates().first();
    EXPECT_EQ(saved.name, "Ocean");
    EXPECT_EQ(saved.summary, " calm ");
    EXPECT_FALSE(saved.assets.contains("app-icon"));
    EXPECT_FALSE(saved.export_.destinationPath.has_value());
}

TEST(SaveTemplateSheet, AFailedSaveKeepsTheSheetOpenWithTheError) {
    QTemporaryDir folder;
    TemplateLibrary library(folder.path());
    SaveTemplateSheet sheet(exampleProject(), library);
    sheet.setSaver([](const DesignTemplate&) { return std::optional<QString>("The disk is full."); });
    sheet.show();
    sheet.saveButton()->click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.errorText(), "The disk is full.");
    EXPECT_EQ(sheet.nameField()->text(), "Example Installer Style");

    // Through the library on a full disk: the library's reason, naming the file.
    SaveTemplateSheet full(exampleProject(), library);
    full.show();
    {
        test::WritesFail writesFail;
        full.saveButton()->click();
    }
    EXPECT_TRUE(full.isVisible());
    EXPECT_TRUE(full.errorText().contains(QStringLiteral(".dmgtemplate”"))) << full.errorText().toStdString();
    EXPECT_TRUE(library.userTemplates().isEmpty());
}
