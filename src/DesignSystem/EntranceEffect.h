#pragma once

#include <QGraphicsEffect>

namespace vantle::DS {

// Draws its widget scaled about its centre and faded, part way through coming in: at 0 the
// widget is at `startScale` and transparent, at 1 it is drawn as it is.
class EntranceEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit EntranceEffect(qreal startScale, QObject* parent = nullptr);

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_startScale;
    qreal m_progress = 0;
};

} // namespace vantle::DS
