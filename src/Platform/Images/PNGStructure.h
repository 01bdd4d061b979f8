#pragma once

#include <QByteArrayView>
#include <QList>

namespace vantle::platform::images {

// The chunks of a PNG file, each length checked against the data.
struct PNGStructure {
    struct Chunk {
        QByteArrayView type;
        QByteArrayView data;
    };

    QList<Chunk> chunks;   // in file order, up to and including IEND
    bool complete = false; // whether the chunks run whole up to IEND

    static PNGStructure parse(QByteArrayView bytes);
};

} // namespace vantle::platform::images
