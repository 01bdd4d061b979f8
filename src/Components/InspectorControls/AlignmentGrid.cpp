/*
 * Shows nine small buttons and reports the alignment of the one clicked. A click emits `selected`
 * and changes nothing here; the mark moves when the owner calls `setSelection`. The cells hold no
 * chosen state but ask the grid for its selection each time they paint, so a change needs just a
 * repaint.
 */
#include "Components/InspectorControls/AlignmentGrid.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>

namespace vantle {

namespace {

class AlignmentCell : public QAbstractButton {
public:
    AlignmentCell(ImageAlignment alignment, const AlignmentGrid* grid)
        : m_alignment(alignment), m_grid(grid) {
        setFixedSize(14, 10);
        // Tab reaches a cell, while a click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(rawValue(alignment));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool chosen = m_grid->selection() == m_alignment;
        DS::fillRounded(painter, rect(), 2, chosen ? DS::Palette::accent() : DS::Palette::border());
        if (hasFocus())
            DS::strokeInside(painter, rect(), 2, DS::Palette::accent(), 1);
    }

private:
    ImageAlignment m_alignment;
    const AlignmentGrid* m_grid;
};

} // namespace

AlignmentGrid::AlignmentGrid(ImageAlignment selection, QWidget* parent)
    : QWidget(parent), m_selection(selection) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(2);
    // The cases must come row by row from the top left, at least nine of them: index 5 lands in
    // row 1, column 2.
    const auto& cases = allCases<ImageAlignment>();
    for (int index = 0; index < 9; ++index) {
        const ImageAlignment alignment = cases[size_t(index)];
        auto* cell = new AlignmentCell(alignment, this);
        connect(cell, &QAbstractButton::clicked, this, [this, alignment] { Q_EMIT selected(alignment); });
        grid->addWidget(cell, index / 3, index % 3);
        m_cells.append(cell);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Appearance::instance(), &Appearance::changed, this, [this] {
        update();
        for (QAbstractButton* cell : m_cells)
            cell->update();
    });
}

void AlignmentGrid::setSelection(ImageAlignment selection) {
    // Passing the current selection back is free, and no signal is sent in either case.
    if (selection == m_selection)
        return;
    m_selection = selection;
    for (QAbstractButton* cell : m_cells)
        cell->update();
}

QAbstractButton* AlignmentGrid::cell(int row, int column) const {
    // An index past the list gives null. The column itself is not checked: (0, 3) gives the same
    // cell as (1, 0).
    return m_cells.value(row * 3 + column);
}

void AlignmentGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DS::fillRounded(painter, rect(), 4, DS::Palette::field());
}

} // namespace vantle
