#pragma once

#include "Models/AppReference.h"

#include <QByteArray>
#include <QList>
#include <QWidget>
#include <optional>

class QGridLayout;

namespace vantle {

class QuickCreateState;
class TemplateCard;
class TemplateLibrary;

// Quick Create's "Choose Style" step: a card per template (the built-ins, then the user's), each
// previewing the template with the wizard's app and icon, in as many columns of at least 260
// points as fit. A click applies the template to the wizard's project and marks that card as the
// current one; the step stays. The cards follow the template library while the step is shown.
class QuickCreateStyleStep : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumCardWidth = 260;
    static constexpr int kSpacing = 16;

    QuickCreateStyleStep(QuickCreateState& state, TemplateLibrary& templates, QWidget* parent = nullptr);

    const QList<TemplateCard*>& cards() const { return m_cards; }
    // The template id of each card, in the grid's order.
    const QStringList& cardIDs() const { return m_ids; }
    int columnCount() const { return m_columns; }

    // How many columns of at least the minimum width fit into `width`, with the spacing between them.
    static int columnsFor(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the cards anew: the templates, the app or its icon changed.
    void rebuild();
    void refreshFromProject();
    void markCurrent();
    void arrange();

    QuickCreateState& m_state;
    TemplateLibrary& m_templates;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QList<TemplateCard*> m_cards;
    QStringList m_ids;
    int m_columns = 0;
    // What the cards' previews were made with.
    std::optional<AppReference> m_previewApp;
    std::optional<QByteArray> m_previewIcon;
};

} // namespace vantle
