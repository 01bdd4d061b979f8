#pragma once

#include "Platform/Binary/ByteReader.h"

#include <QByteArrayView>
#include <QList>
#include <optional>

namespace vantle::platform::images {

// The directory structure of a classic TIFF (also the form of an Exif block): the header, the
// chain of directories and the entries of each, with every offset checked against the data.
class TIFFStructure {
public:
    struct Entry {
        quint16 tag = 0;
        quint16 type = 0;
        quint32 count = 0;
        qint64 position = 0; // of the entry's value field
    };

    // Nothing when the header is not a TIFF header.
    static std::optional<TIFFStructure> parse(QByteArrayView data);

    // Offsets of the chained directories, in order, at most `limit` of them. `complete` tells
    // whether the chain ended properly (a next offset of 0, or the limit reached) rather than
    // pointing outside the data or looping.
    QList<quint32> directories(int limit, bool* complete = nullptr) const;

    // The entries of the directory at `offset`; nothing when they do not all lie in the data.
    std::optional<QList<Entry>> entries(quint32 directory) const;

    // Whether the entry's values lie inside the data (true for types of unknown size).
    bool valuesInside(const Entry& entry) const;

    // The entry's values as unsigned integers (BYTE, SHORT, LONG) or, for RATIONAL, as pairs
    // flattened into numerator, denominator. Nothing for other types or values outside the data.
    std::optional<QList<quint32>> values(const Entry& entry) const;

private:
    explicit TIFFStructure(binary::ByteReader reader) : m_reader(reader) {}

    binary::ByteReader m_reader;
    quint32 m_firstDirectory = 0;
};

} // namespace vantle::platform::images
