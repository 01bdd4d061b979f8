#include "Components/SettingPicker.h"

#include "Platform/UserDefaults.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vantle;

namespace {

const QString kKey = QString::fromLatin1(platform::UserDefaultKeys::defaultTemplate);

QList<SettingPicker::Option> templates(std::initializer_list<const char*> ids) {
    QList<SettingPicker::Option> options;
    for (const char* id : ids)
        options << SettingPicker::Option{QString::fromLatin1(id).toUpper(), QString::fromLatin1(id)};
    return options;
}

struct SettingPickerTest : ::testing::Test {
    QTemporaryDir folder;
    QString file = folder.filePath(QStringLiteral("Vantle.conf"));
    platform::UserDefaults defaults{file};

    // What the file holds, read apart from the object under test.
    QVariant storedInFile(const QString& key) const {
        return QSettings(file, QSettings::IniFormat).value(key);
    }
};

TEST_F(SettingPickerTest, FillingShowsTheStoredValueAndWritesNothing) {
    SettingPicker picker(defaults, kKey, QStringLiteral("New projects start with"));
    picker.setOptions(templates({"builtin.minimal", "builtin.default", "builtin.dark"}));
    EXPECT_EQ(picker.currentIndex(), 1) << "the documented default, not the first entry";
    EXPECT_FALSE(storedInFile(kKey).isValid());
    EXPECT_EQ(picker.accessibleName(), QStringLiteral("New projects start with"));
}

// A stored value no option has stays stored, however the list changes, and shows no selection;
// when a later list has it, it is shown.
TEST_F(SettingPickerTest, AnUnknownStoredValueStaysStoredAndIsShownOnceListed) {
    defaults.setValue(kKey, QStringLiteral("user-template-42"));
    SettingPicker picker(defaults, kKey, QStringLiteral("New projects start with"));
    QSignalSpy chosen(&picker, &SettingPicker::chosen);

    picker.setOptions(templates({"builtin.default", "builtin.dark"}));
    EXPECT_EQ(picker.currentIndex(), -1);
    EXPECT_FALSE(picker.selectedOption());
    picker.setOptions({});
    picker.setOptions(templates({"builtin.default"}));
    EXPECT_EQ(picker.currentIndex(), -1);
    EXPECT_EQ(storedInFile(kKey).toString(), QStringLiteral("user-template-42"));

    picker.setOptions(templates({"builtin.default", "user-template-42"}));
    EXPECT_EQ(picker.currentIndex(), 1);
    EXPECT_EQ(picker.selectedOption()->title, QStringLiteral("USER-TEMPLATE-42"));
    EXPECT_EQ(storedInFile(kKey).toString(), QStringLiteral("user-template-42"));
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(SettingPickerTest, OnlyTheUsersChoiceIsStored) {
    SettingPicker picker(defaults, kKey, QStringLiteral("New projects start with"));
    picker.setOptions(templates({"builtin.default", "builtin.dark", "builtin.light"}));
    QSignalSpy chosen(&picker, &SettingPicker::chosen);
    picker.show();
    picker.setFocus();

    QTest::keyClick(&picker, Qt::Key_Down);
    EXPECT_EQ(storedInFile(kKey).toString(), QStringLiteral("builtin.dark"));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("builtin.dark"));

    // Choosing the entry already shown stores it too: the user said so.
    Q_EMIT picker.activated(1);
    EXPECT_EQ(chosen.count(), 2);
}

TEST_F(SettingPickerTest, FollowsAChangeMadeElsewhere) {
    SettingPicker picker(defaults, kKey, QStringLiteral("New projects start with"));
    picker.setOptions(templates({"builtin.default", "builtin.dark"}));
    QSignalSpy chosen(&picker, &SettingPicker::chosen);

    platform::UserDefaults elsewhere{file};
    elsewhere.setValue(kKey, QStringLiteral("builtin.dark"));
    EXPECT_EQ(picker.currentIndex(), 1);
    elsewhere.setValue(kKey, QStringLiteral("gone"));
    EXPECT_EQ(picker.currentIndex(), -1);
    EXPECT_EQ(chosen.count(), 0);
}

// Number settings come back from the file as text; the picker compares them as numbers.
TEST_F(SettingPickerTest, NumberSettingsMatchTheirOptionsByValue) {
    const QString key = QString::fromLatin1(platform::UserDefaultKeys::canvasGridSize);
    QSettings(file, QSettings::IniFormat).setValue(key, QStringLiteral("16"));
    platform::UserDefaults reread{file};
    SettingPicker picker(reread, key, QStringLiteral("Grid size"));
    QList<SettingPicker::Option> sizes;
    for (double size : {4.0, 5.0, 8.0, 10.0, 16.0, 20.0})
        sizes << SettingPicker::Option{QString::number(size), size};
    picker.setOptions(sizes);
    EXPECT_EQ(picker.currentText(), QStringLiteral("16"));

    picker.show();
    picker.setFocus();
    QTest::keyClick(&picker, Qt::Key_Down);
    EXPECT_EQ(reread.doubleValue(key), 20.0);
}

// Passing under the pointer while the form scrolls changes nothing.
TEST_F(SettingPickerTest, AWheelOverAnUnfocusedPickerChangesNothing) {
    SettingPicker picker(defaults, kKey, QStringLiteral("New projects start with"));
    picker.setOptions(templates({"builtin.default", "builtin.dark"}));
    picker.show();
    QWheelEvent wheel(QPointF(5, 5), picker.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&picker, &wheel);
    EXPECT_EQ(picker.currentIndex(), 0);
    EXPECT_FALSE(storedInFile(kKey).isValid());
}

} // namespace
