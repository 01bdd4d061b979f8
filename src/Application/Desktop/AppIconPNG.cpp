// Renders the application icon's drawing into the PNG sizes of the desktop's icon theme at build
// time: appiconpng <drawing.svg> <size> <out.png>. Desktops that do not read SVG icons use these.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: appiconpng <drawing.svg> <size> <out.png>\n");
        return 2;
    }
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    bool isNumber = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&isNumber);
    if (!drawing.isValid() || !isNumber || size < 1 || size > 4096) {
        std::fprintf(stderr, "appiconpng: %s is no drawing or %s no size\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "appiconpng: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
