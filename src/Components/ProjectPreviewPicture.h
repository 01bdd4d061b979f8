#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

namespace vantle {

// A recent project's preview picture: the thumbnail scaled to fit with its aspect ratio kept, or,
// without one, a rectangle of the raised colour at 1.6 to 1; either clipped to a rounded
// rectangle. As a widget its height follows its width at the picture's ratio.
class ProjectPreviewPicture : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kPlaceholderRatio = 1.6;

    // `outlined` adds a hairline inside the rounded edge (the Home page's cards).
    ProjectPreviewPicture(QImage thumbnail, qreal radius, bool outlined, QWidget* parent = nullptr);

    bool showsPlaceholder() const { return m_thumbnail.isNull(); }
    // Width to height of what is drawn.
    qreal ratio() const;

    // Draws the picture fitted into `bounds`, centred; `outlined` as above.
    static void paint(QPainter& painter, const QRectF& bounds, const QImage& thumbnail, qreal radius,
                      bool outlined);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_thumbnail;
    qreal m_radius;
    bool m_outlined;
};

} // namespace vantle
