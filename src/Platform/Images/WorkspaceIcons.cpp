#include "Platform/Images/WorkspaceIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vantle::platform::images::WorkspaceIcons {

namespace {

// Every icon is designed on a 1024-unit square and scaled, so all sizes show the same drawing.
constexpr qreal kDesign = 1024.0;

QImage canvas(int pixels) {
    QImage image(std::max(pixels, 1), std::max(pixels, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& painter, const QImage& image) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(image.width() / kDesign, image.height() / kDesign);
}

} // namespace

QImage genericApplication(int pixels) {
    QImage image = canvas(pixels);
    QPainter painter(&image);
    prepare(painter, image);

    // A rounded tile in the system's grid, like every app icon of the platform.
    const QRectF tile(100, 100, 824, 824);
    QLinearGradient body(tile.topLeft(), tile.bottomLeft());
    body.setColorAt(0, QColor(116, 174, 245));
    body.setColorAt(1, QColor(38, 106, 214));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawRoundedRect(tile.translated(0, 12), 185, 185);
    painter.setBrush(body);
    painter.drawRoundedRect(tile, 185, 185);

    // A drafting "A": two legs and a crossbar, the platform's sign for "an application".
    QPen stroke(QColor(255, 255, 255, 235), 64, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    QPainterPath letter;
    letter.moveTo(330, 760);
    letter.lineTo(512, 260);
    letter.lineTo(694, 760);
    letter.moveTo(395, 590);
    letter.lineTo(629, 590);
    painter.drawPath(letter);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 18));
    painter.drawEllipse(QPointF(512, 250), 38, 38);
    return image;
}

QImage folder(int pixels) {
    QImage image = canvas(pixels);
    QPainter painter(&image);
    prepare(painter, image);
    painter.setPen(Qt::NoPen);

    // The back with its tab, then the lighter front flap.
    QPainterPath back;
    back.addRoundedRect(QRectF(80, 230, 864, 620), 48, 48);
    back.addRoundedRect(QRectF(80, 170, 340, 140), 44, 44);
    back.setFillRule(Qt::WindingFill);
    painter.setBrush(QColor(80, 160, 232));
    painter.drawPath(back.simplified());

    QLinearGradient front(QPointF(0, 300), QPointF(0, 850));
    front.setColorAt(0, QColor(140, 204, 252));
    front.setColorAt(1, QColor(96, 176, 244));
    painter.setBrush(front);
    painter.drawRoundedRect(QRectF(80, 300, 864, 550), 48, 48);

    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawRect(QRectF(80, 300, 864, 10));
    return image;
}

QImage aliasBadge(int pixels) {
    QImage image = canvas(pixels);
    QPainter painter(&image);
    prepare(painter, image);

    // A small square in the lower-left corner holding an arrow that curves up and to the right.
    const QRectF badge(90, 650, 290, 290);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 10));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRoundedRect(badge, 40, 40);

    QPainterPath shaft;
    shaft.moveTo(160, 880);
    shaft.cubicTo(160, 760, 220, 720, 300, 720);
    painter.setPen(QPen(Qt::black, 40, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shaft);

    QPainterPath head;
    head.moveTo(345, 720);
    head.lineTo(275, 665);
    head.lineTo(275, 775);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(head);
    return image;
}

} // namespace vantle::platform::images::WorkspaceIcons
