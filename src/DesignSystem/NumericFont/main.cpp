// Writes a copy of the UI typeface whose default digits are its tabular ones at build time:
// tabulardigitsfont <in.otf> <out.otf> <family>. The numeric type token uses it, so numbers that
// change in place keep their width.
#include "DesignSystem/NumericFont/TabularDigitsFont.h"
#include "Platform/Binary/BinaryReadError.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tabulardigitsfont <in.otf> <out.otf> <family>\n");
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tabulardigitsfont: cannot read %s: %s\n", argv[1],
                     qPrintable(input.errorString()));
        return 1;
    }
    QByteArray font;
    try {
        font = vantle::fonts::withTabularDigits(input.readAll(), QString::fromLocal8Bit(argv[3]));
    } catch (const vantle::Error& error) {
        std::fprintf(stderr, "tabulardigitsfont: %s: %s\n", argv[1], error.what());
        return 1;
    }
    QSaveFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(font) != font.size() || !output.commit()) {
        std::fprintf(stderr, "tabulardigitsfont: cannot write %s: %s\n", argv[2],
                     qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
