#pragma once

#include <QByteArrayView>
#include <QList>

namespace vantle::platform::images {

// The marker segments of a JPEG up to its first scan, each length checked against the data.
struct JPEGStructure {
    struct Segment {
        quint8 marker = 0;      // the byte after 0xFF
        QByteArrayView payload; // the segment without marker and length
    };

    QList<Segment> segments; // before the first scan
    qint64 scanData = -1;    // offset of the first scan's entropy-coded data; -1 when never reached

    static JPEGStructure parse(QByteArrayView bytes);

    // Whether the end-of-image marker follows the first scan. In scan data a 0xFF is always
    // followed by 0x00 or a restart marker, so FF D9 there is the real end of the picture.
    bool endsProperly(QByteArrayView bytes) const;
};

} // namespace vantle::platform::images
