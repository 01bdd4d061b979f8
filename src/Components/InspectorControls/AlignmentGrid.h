#pragma once

#include "Models/ImageAlignment.h"

#include <QWidget>

class QAbstractButton;

namespace vantle {

// A 3 × 3 picker of the nine alignments, read row by row from the top left. A click reports the
// cell's alignment, also when it is already the selection; the grid shows the selection its owner
// passes back.
class AlignmentGrid : public QWidget {
    Q_OBJECT

public:
    explicit AlignmentGrid(ImageAlignment selection, QWidget* parent = nullptr);

    ImageAlignment selection() const { return m_selection; }
    void setSelection(ImageAlignment selection);
    // The cell at row r and column c, counted from 0.
    QAbstractButton* cell(int row, int column) const;

Q_SIGNALS:
    void selected(ImageAlignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ImageAlignment m_selection;
    QList<QAbstractButton*> m_cells;
};

} // namespace vantle
