#pragma once

#include <QAbstractButton>

class QVBoxLayout;

namespace vantle {

// A tile of a gallery that is one plain button as a whole: its name (plain text) is its text and
// accessible name, Tab reaches it, its content stands in a column padded by 8 points, the hover
// highlight paints behind it and the focus ring marks it while it has the keyboard focus.
class TileButton : public QAbstractButton {
    Q_OBJECT

protected:
    explicit TileButton(const QString& name, QWidget* parent = nullptr);

    // Where the tile's content goes, 8 points apart.
    QVBoxLayout* column() const { return m_column; }
    // Once the content is in: the whole padded rectangle takes the pointer, never a child.
    void passPointerToTile();

    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
};

} // namespace vantle
