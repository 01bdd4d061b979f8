/*
 * Turns the templates into preview cards and writes the chosen one into the wizard's project.
 * rebuild() makes the cards and remembers the app and icon they were made with; each later project
 * change is compared with these, and either rebuilds the cards or just moves the current mark.
 * arrange() places the cards and skips the work while the column count stays the same. m_cards and
 * m_ids are filled in step, so an index means the same card in both.
 */
#include "Features/QuickCreate/QuickCreateStyleStep.h"

#include "Components/PageHeader.h"
#include "Components/TemplateCard.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Models/DesignTemplate.h"
#include "Persistence/TemplateLibrary.h"
#include "Platform/Localization.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace vantle {

namespace {

const QString kAppIcon = QStringLiteral("app-icon");

std::optional<QByteArray> appIcon(const DMGProject& project) {
    // Keeps a missing icon apart from one that is present but empty, which value() alone would
    // not.
    if (!project.assets.contains(kAppIcon))
        return std::nullopt;
    return project.assets.value(kAppIcon);
}

} // namespace

QuickCreateStyleStep::QuickCreateStyleStep(QuickCreateState& state, TemplateLibrary& templates,
                                           QWidget* parent)
    : QWidget(parent), m_state(state), m_templates(templates) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new PageHeader(
        localized("Choose Style"),
        localized(
            "Previews use your app. You can fine-tune everything in the next step or in Creative Atelier.")));
    m_grid = new QWidget;
    // However many columns it holds now, the grid may narrow to one card: the step then lays the
    // cards out again in fewer columns instead of making the page scroll sideways.
    m_grid->setMinimumWidth(kMinimumCardWidth);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(kSpacing);
    m_gridLayout->setVerticalSpacing(kSpacing);
    column->addWidget(m_grid);
    column->addStretch(1);

    connect(&m_templates, &TemplateLibrary::userTemplatesChanged, this, &QuickCreateStyleStep::rebuild);
    connect(&m_state, &QuickCreateState::projectChanged, this, &QuickCreateStyleStep::refreshFromProject);
    rebuild();
}

int QuickCreateStyleStep::columnsFor(int width) {
    // One spacing is added to the width because the last column has none after it. At 812 pixels,
    // 828 / 276 gives 3 columns (3 × 260 + 2 × 16 = 812); at 811 it gives 2. A width too small for
    // one card still gives 1, so arrange() can divide by the result.
    return qMax(1, (width + kSpacing) / (kMinimumCardWidth + kSpacing));
}

void QuickCreateStyleStep::rebuild() {
    qDeleteAll(m_cards);
    m_cards.clear();
    m_ids.clear();
    const DMGProject& project = m_state.project();
    m_previewApp = project.app;
    m_previewIcon = appIcon(project);

    QList<DesignTemplate> templates = DesignTemplate::builtIn();
    templates += m_templates.userTemplates();
    for (const DesignTemplate& designTemplate : templates) {
        auto* card = new TemplateCard(designTemplate, m_previewIcon, m_previewApp,
                                      project.templateID == designTemplate.id, m_grid);
        // The template is captured by value, as the list it came from ends with this function. The
        // change is made on a copy and handed over whole, so projectChanged comes back to
        // refreshFromProject() and moves the mark.
        connect(card, &TemplateCard::clicked, this, [this, designTemplate] {
            DMGProject changed = m_state.project();
            designTemplate.apply(changed);
            m_state.setProject(changed);
        });
        m_cards << card;
        m_ids << designTemplate.id;
    }
    // columnsFor() returns at least 1, so 0 differs from any result and gets arrange() past its
    // early return.
    m_columns = 0; // lay every card out again
    arrange();
}

void QuickCreateStyleStep::refreshFromProject() {
    const DMGProject& project = m_state.project();
    if (project.app != m_previewApp || appIcon(project) != m_previewIcon)
        return rebuild();
    markCurrent();
}

void QuickCreateStyleStep::markCurrent() {
    const std::optional<QString>& current = m_state.project().templateID;
    // A project without a template equals no id, so every card is unmarked.
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setCurrent(current == m_ids[i]);
}

void QuickCreateStyleStep::arrange() {
    const int columns = columnsFor(width()); // the grid spans the step's whole width
    if (columns == m_columns)
        return;
    // The layout remembers the stretch of columns it no longer uses: going from 3 to 2, the empty
    // third would still claim a share of the width.
    for (int c = 0; c < m_gridLayout->columnCount(); ++c)
        m_gridLayout->setColumnStretch(c, 0);
    m_columns = columns;
    for (TemplateCard* card : m_cards)
        m_gridLayout->removeWidget(card);
    // Fills row by row: with 3 columns, the card at index 4 lands in row 1, column 1.
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_gridLayout->addWidget(m_cards[i], int(i / columns), int(i % columns), Qt::AlignTop);
    for (int c = 0; c < columns; ++c)
        m_gridLayout->setColumnStretch(c, 1);
}

void QuickCreateStyleStep::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

} // namespace vantle
