#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

namespace vantle {

// Cards in rows that grow downwards: as many columns as fit at least 230 wide with 16 between
// them (TemplateGallery::columnCount), all columns equally wide, 16 between rows.
class TemplateGrid : public QWidget {
    Q_OBJECT

public:
    explicit TemplateGrid(QWidget* parent = nullptr);

    // Replaces the cards; the grid owns them.
    void setCards(const QList<QWidget*>& cards);
    const QList<QWidget*>& cards() const { return m_cards; }
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);

    QGridLayout* m_layout;
    QList<QWidget*> m_cards;
    int m_columns = 1;
};

} // namespace vantle
