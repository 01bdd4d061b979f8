/*
 * Runs the include checker on the real source tree and on small trees written to a temporary
 * folder. Each real-tree test builds its rules from strings the build defines and expects an empty
 * list of violations; each made-up tree breaks the rules in known places and expects the exact
 * messages. The second kind shows that an empty list from the first means something.
 */
#include "IncludeRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vantle::architecture::IncludeRules;
using vantle::architecture::violations;

namespace {

// The layer string separates levels with bars, bottom first, and the folders of one level with
// blanks: "A B|C" puts A and B at level 0 and C at level 1.
IncludeRules projectRules() {
    IncludeRules rules;
    for (const QString& level : QStringLiteral(VANTLE_LAYERS).split(QLatin1Char('|')))
        rules.levels << level.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    rules.widgetFree = QStringLiteral(VANTLE_WIDGET_FREE_LAYERS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    rules.widgetHeaders = QDir(QStringLiteral(VANTLE_QT_WIDGETS_HEADERS)).entryList(QDir::Files);
    return rules;
}

IncludeRules featureRules() {
    IncludeRules rules;
    for (const QString& level : QStringLiteral(VANTLE_FEATURE_LAYERS).split(QLatin1Char('|')))
        rules.levels << level.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    rules.apart = QStringLiteral(VANTLE_FEATURE_PAGES).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    rules.prefix = QStringLiteral("Features");
    return rules;
}

// The ASSERT ends only this helper, not the calling test, which goes on with the file missing but
// is still marked as failed.
void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(Layering, EveryIncludePointsDownAndNothingBelowTheWidgetCodeUsesQtWidgets) {
    const IncludeRules rules = projectRules();
    // Were the Qt header folder missing, the list would be empty and an include such as <QWidget>
    // would pass unnoticed.
    ASSERT_TRUE(rules.widgetHeaders.contains(QStringLiteral("QWidget")));
    EXPECT_EQ(violations(QStringLiteral(VANTLE_SOURCE_DIR), rules), QStringList());
}

TEST(Layering, ReportsUpwardIncludesWidgetHeadersAndStrayFolders) {
    QTemporaryDir root;
    const QString src = root.path();
    write(src + "/Models/Project.h", "#include \"Platform/Error.h\"\n#include <QString>\n");
    write(src + "/Models/Bad.cpp",
          "#include \"Bad.h\"\n\n  #  include \"Engine/Builder.h\"\n#include <QLabel>\n");
    write(src + "/Engine/Builder.h", "#include \"Models/Project.h\"\n#include \"Persistence/Store.h\"\n");
    write(src + "/Engine/Window.cpp", "#include <QtWidgets/QDialog>\n");
    // Pages is not listed as widget-free and lies above Engine, so neither include may be
    // reported.
    write(src + "/Pages/Page.cpp", "#include <QLabel>\n#include \"Engine/Builder.h\"\n");
    // A file in an unknown folder gets one message without a line number, and its includes are not
    // read.
    write(src + "/Stray/Thing.h", "#include \"Models/Project.h\"\n");

    IncludeRules rules;
    rules.levels = {{"Platform"}, {"Models"}, {"Engine"}, {"Pages"}};
    rules.widgetFree = {"Platform", "Models", "Engine"};
    rules.widgetHeaders = {"QLabel", "QDialog"};

    EXPECT_EQ(violations(src, rules),
              QStringList({"Engine/Builder.h:2: Persistence/Store.h is not in a layer",
                           "Engine/Window.cpp:1: QtWidgets/QDialog is widget code, which Engine must not use",
                           "Models/Bad.cpp:3: Engine/Builder.h belongs to a layer above Models",
                           "Models/Bad.cpp:4: QLabel is widget code, which Models must not use",
                           "Stray/Thing.h: the folder Stray is not one of the layers"}));
}

TEST(Layering, FeatureIncludesPointDownAndNoPageUsesAnother) {
    const IncludeRules rules = featureRules();
    ASSERT_TRUE(rules.apart.contains(QStringLiteral("Export")));
    EXPECT_EQ(violations(QStringLiteral(VANTLE_SOURCE_DIR "/Features"), rules), QStringList());
}

TEST(Layering, ReportsAPageUsingAnotherOrTheShellInsideAPrefixedTree) {
    QTemporaryDir root;
    const QString features = root.path();
    // Models/Project.h lacks the prefix, so it counts as an outer layer's file and is passed over.
    write(features + "/Editing/Editor.h", "#include \"Models/Project.h\"\n");
    write(features + "/Home/Tile.h",
          "#include \"Features/Editing/Editor.h\"\n#include \"Features/Home/Card.h\"\n");
    write(features + "/Setup/Wizard.cpp",
          "#include \"Features/Home/Tile.h\"\n#include \"Features/Shell/Window.h\"\n#include \"Wizard.h\"\n");
    // Shell may use Setup below it; Help is in no level and is reported.
    write(features + "/Shell/Window.cpp",
          "#include \"Features/Setup/Wizard.h\"\n#include \"Features/Help/Topics.h\"\n");

    IncludeRules rules;
    rules.levels = {{"Editing"}, {"Home", "Setup"}, {"Shell"}};
    rules.apart = {"Home", "Setup"};
    rules.prefix = "Features";

    EXPECT_EQ(
        violations(features, rules),
        QStringList({"Setup/Wizard.cpp:1: Features/Home/Tile.h belongs to Home, which Setup must not use",
                     "Setup/Wizard.cpp:2: Features/Shell/Window.h belongs to a layer above Setup",
                     "Shell/Window.cpp:2: Features/Help/Topics.h is not in a layer"}));
}
