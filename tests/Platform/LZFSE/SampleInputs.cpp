#include "SampleInputs.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <random>

namespace vantle::platform::lzfse::testing {

QByteArray elfExecutable(qsizetype maxSize) {
    for (const QString& path : {QStringLiteral("/usr/bin/bash"), QCoreApplication::applicationFilePath()}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return file.read(maxSize);
    }
    return {};
}

QByteArray pngPicture() {
    QImage image(480, 320, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 480, 320);
    gradient.setColorAt(0, QColor(20, 80, 200));
    gradient.setColorAt(1, QColor(240, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int i = 0; i < 12; ++i)
        painter.drawEllipse(QPoint(40 * i, 160 + (i % 3) * 30), 30, 30);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray resourceText(qsizetype size) {
    static const char* const kWords[] = {"CFBundleIdentifier",
                                         "<key>",
                                         "</key>",
                                         "<string>",
                                         "</string>",
                                         "NSHighResolutionCapable",
                                         "true",
                                         "com.example.app",
                                         "1.0.3",
                                         "LSMinimumSystemVersion",
                                         "\n\t",
                                         "Localizable",
                                         "Window"};
    std::mt19937 random(7);
    QByteArray text;
    while (text.size() < size)
        text += kWords[random() % std::size(kWords)];
    text.truncate(size);
    return text;
}

QByteArray randomBytes(qsizetype size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(random());
    return bytes;
}

} // namespace vantle::platform::lzfse::testing
