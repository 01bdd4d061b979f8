#pragma once

#include "Platform/Error.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

namespace vantle::finder::DSStoreReader {

// One record of a ".DS_Store" file. `data` is the value's payload alone: without a blob's
// length or a ustr's count (a ustr's data is its UTF-16 big-endian units).
struct Record {
    QString name;
    QString code;
    QString type;
    QByteArray data;

    bool operator==(const Record&) const = default;
};

inline size_t qHash(const Record& record, size_t seed = 0) {
    return qHashMulti(seed, record.name, record.code, record.type, record.data);
}

// The file is not a readable ".DS_Store". Callers word their own report; the message says what
// was wrong and where, for logs and tests.
class ReadError : public Error {
public:
    enum class Kind { Malformed };
    using Error::Error;
    Kind kind() const { return Kind::Malformed; }
};

// The largest ".DS_Store" any reader takes into memory. Finder's own are a few kilobytes; the cap
// only keeps a crafted volume from making a reader take without bound.
inline constexpr qint64 kLargestFile = 64 * 1024 * 1024;

// Every record of the file's "DSDB" tree in key order, from trees of any shape Finder writes
// (internal nodes, many leaves). Throws ReadError on any inconsistency; never returns a part.
// The walk is bounded by the file itself, so a crafted file ends quickly however it is built.
std::vector<Record> records(const QByteArray& file);

// The icon centre an "Iloc" record holds in window points: two unsigned 32-bit coordinates at
// the start of its blob (Finder's are 16 bytes, see DSStoreWriter::setIconLocation). None for
// another record or one too short to hold both.
std::optional<QPointF> iconLocation(const Record& record);

} // namespace vantle::finder::DSStoreReader
