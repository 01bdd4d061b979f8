/*
 * Builds a warning box from a signature report: a headline, one block for each problem the rule
 * finds, and a closing note. Everything happens in the constructor from the report passed in, so a
 * different report needs a new box.
 */
#include "Features/QuickCreate/SigningAdvice.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/SymbolView.h"
#include "Features/QuickCreate/SigningAdviceRule.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>

namespace vantle {

SigningAdvice::SigningAdvice(const SignatureReport& report, QWidget* parent)
    : DSContainer(Style::group, 12, parent) {
    const QList<CheckItem> problems = SigningAdviceRule::problems(report);
    // Without problems the box is still built but explicitly hidden, and it stays so when its
    // parent is shown.
    setVisible(!problems.isEmpty());
    setAccessibleName(localized("This app is not ready for download from a website"));

    QVBoxLayout* column = contentLayout();
    column->setSpacing(8);

    auto* headline = new QHBoxLayout;
    headline->setSpacing(6);
    headline->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 14, DS::ColorToken::warning), 0,
        Qt::AlignVCenter);
    headline->addWidget(new DSLabel(localized("This app is not ready for download from a website"),
                                    DS::FontToken::bodyMedium, DS::ColorToken::warning),
                        1);
    column->addLayout(headline);

    for (const CheckItem& row : problems) {
        // Its spacing of 2 against the column's 8 keeps a piece of advice visibly attached to its
        // own problem.
        auto* problem = new QVBoxLayout;
        problem->setSpacing(2);
        // The two-argument arg() fills both places in one pass, so a "%2" inside a title is left
        // as it is.
        const QString line = localized("%1: %2").arg(row.title, row.detail);
        m_lines << line;
        auto* text = new DSLabel(line, DS::FontToken::callout, DS::ColorToken::primaryText);
        text->setWordWrap(true);
        problem->addWidget(text);
        // Advice is optional; a problem without it gets just its line.
        if (row.advice) {
            auto* advice = new DSLabel(*row.advice, DS::FontToken::caption, DS::ColorToken::secondaryText);
            advice->setWordWrap(true);
            problem->addWidget(advice);
        }
        column->addLayout(problem);
    }

    auto* note =
        new DSLabel(localized("You can still create the DMG — for testing, or for people you send it to "
                              "directly. Vantle never signs your app on its own."),
                    DS::FontToken::caption, DS::ColorToken::tertiaryText);
    note->setWordWrap(true);
    column->addWidget(note);
}

} // namespace vantle
