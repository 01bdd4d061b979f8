#include "Features/Projects/RecentProjectsSearch.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

ProjectSummary summary(const QString& name, const std::optional<QString>& appName = std::nullopt) {
    ProjectSummary made;
    made.url = QUrl::fromLocalFile(QStringLiteral("/work/deep/folder/") + name + QStringLiteral(".vantle"));
    made.name = name;
    made.appName = appName;
    return made;
}

QStringList found(const QList<ProjectSummary>& summaries, const QString& search) {
    QStringList names;
    for (const ProjectSummary& item : RecentProjectsSearch::items(summaries, search))
        names.append(item.name);
    return names;
}

TEST(RecentProjectsSearchTest, FindsNamesAndAppNamesInAnyCaseAndEitherUnicodeSpelling) {
    const QString composed = QStringLiteral("Caf\u00e9 Installer"); // é as one character
    const QString decomposed = QStringLiteral("Cafe\u0301 Menu");   // e and a combining accent
    const QString upperDecomposed = QStringLiteral("E\u0301cole");  // É written in two parts
    const QList<ProjectSummary> summaries = {
        summary(composed, QStringLiteral("Coffee")),
        summary(decomposed),
        summary(upperDecomposed, QStringLiteral("Learn")),
        summary(QStringLiteral("Plain"), QStringLiteral("Weather Café")),
    };
    const struct {
        QString search;
        QStringList expected;
    } cases[] = {
        {QString(), {composed, decomposed, upperDecomposed, "Plain"}},
        {QStringLiteral("caf\u00e9"), {composed, decomposed, "Plain"}},  // composed search, both spellings
        {QStringLiteral("CAFE\u0301"), {composed, decomposed, "Plain"}}, // decomposed upper-case search
        {QStringLiteral("\u00e9cole"), {upperDecomposed}},               // case folded across spellings
        {QStringLiteral("cafe "), {}},                                   // a plain e is not an é
        {QStringLiteral("coffee"), {composed}},                          // only the app name holds it
        {QStringLiteral("LEARN"), {upperDecomposed}},
        {QStringLiteral(" "), {composed, decomposed, "Plain"}}, // blanks are searched as typed
        {QStringLiteral("nothing"), {}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(found(summaries, row.search), row.expected) << row.search.toStdString();
}

TEST(RecentProjectsSearchTest, TheLocationIsTheFolderHoldingThePackage) {
    EXPECT_EQ(RecentProjectsSearch::location(summary(QStringLiteral("Demo"))),
              QStringLiteral("/work/deep/folder"));
}

} // namespace
} // namespace vantle
