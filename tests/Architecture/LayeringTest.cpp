#include "IncludeRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vantle::architecture::IncludeRules;
using vantle::architecture::violations;

namespace {

IncludeRules projectRules() {
    IncludeRules rules;
    for (const QString& level : QStringLiteral(VANTLE_LAYERS).split(QLatin1Char('|')))
        rules.levels << level.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    rules.widgetFree = QStringLiteral(VANTLE_WIDGET_FREE_LAYERS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    rules.widgetHeaders = QDir(QStringLiteral(VANTLE_QT_WIDGETS_HEADERS)).entryList(QDir::Files);
    return rules;
}

void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(Layering, EveryIncludePointsDownAndNothingBelowTheWidgetCodeUsesQtWidgets) {
    const IncludeRules rules = projectRules();
    ASSERT_TRUE(rules.widgetHeaders.contains(QStringLiteral("QWidget")));
    EXPECT_EQ(violations(QStringLiteral(VANTLE_SOURCE_DIR), rules), QStringList());
}

TEST(Layering, ReportsUpwardIncludesWidgetHeadersAndStrayFolders) {
    QTemporaryDir root;
    const QString src = root.path();
    write(src + "/Models/Project.h", "#include \"Platform/Error.h\"\n#include <QString>\n");
    write(src + "/Models/Bad.cpp", "#include \"Bad.h\"\n\n  #  include \"Engine/Builder.h\"\n#include <QLabel>\n");
    write(src + "/Engine/Builder.h", "#include \"Models/Project.h\"\n#include \"Persistence/Store.h\"\n");
    write(src + "/Engine/Window.cpp", "#include <QtWidgets/QDialog>\n");
    write(src + "/Pages/Page.cpp", "#include <QLabel>\n#include \"Engine/Builder.h\"\n");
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
