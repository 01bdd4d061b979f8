#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace vantle {

// The three containers of the design: a group (raised colour, corners of 10), a card (surface
// colour, corners of 12, a hairline border inside its edge) and a page (the surface colour over
// the whole area, content at the top leading corner). The content goes into `contentLayout()`,
// padded by the given amount on all four edges.
class DSContainer : public QWidget {
    Q_OBJECT

public:
    enum class Style { group, card, page };

    DSContainer(Style style, int padding, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    QVBoxLayout* contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QVBoxLayout* m_layout;
};

// `dsGroup(padding:)`, `dsCard(padding:)` and `dsPage()`: wrap `content` (may be null) in a
// container and return it.
DSContainer* dsGroup(QWidget* content, int padding, QWidget* parent = nullptr);
DSContainer* dsCard(QWidget* content, int padding, QWidget* parent = nullptr);
DSContainer* dsPage(QWidget* content, QWidget* parent = nullptr);

} // namespace vantle
