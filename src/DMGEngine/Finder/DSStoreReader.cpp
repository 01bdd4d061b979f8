#include "DMGEngine/Finder/DSStoreReader.h"

#include "Platform/Binary/ByteReader.h"

#include <QHash>
#include <QSet>
#include <cstdint>

namespace vantle::finder::DSStoreReader {

namespace {

constexpr int kMaximumDepth = 15;
// The smallest record: empty name (4), code (4), type (4) and a one-byte "bool".
constexpr qint64 kSmallestRecord = 13;

[[noreturn]] void malformed(const QString& what) {
    throw ReadError(what);
}

QString utf8(QByteArrayView bytes) {
    // Invalid bytes become U+FFFD.
    return QString::fromUtf8(bytes);
}

// Big-endian UTF-16; an unpaired surrogate becomes U+FFFD.
QString utf16(QByteArrayView bytes) {
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        text[i] = QChar(binary::loadBE16(bytes.data() + 2 * i));
    for (qsizetype i = 0; i < count; ++i) {
        if (text[i].isHighSurrogate() && i + 1 < count && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// The payload's length of each value type; blobs and ustrs carry theirs before it.
qint64 payloadLength(QByteArrayView type, binary::ByteReader& reader) {
    if (type == "long" || type == "shor" || type == "type")
        return 4;
    if (type == "bool")
        return 1;
    if (type == "blob")
        return reader.nextU32();
    if (type == "ustr")
        return qint64(reader.nextU32()) * 2;
    if (type == "comp" || type == "dutc")
        return 8;
    malformed(QStringLiteral("unknown value type \"%1\" before %2").arg(utf8(type)).arg(reader.position()));
}

// A block address keeps the block's size exponent in its low five bits.
qint64 blockOffset(std::uint32_t address) {
    return qint64(address & ~std::uint32_t(0x1F));
}

Record readRecord(binary::ByteReader& reader) {
    Record record;
    const qint64 nameUnits = reader.nextU32();
    record.name = utf16(reader.nextBytes(nameUnits * 2));
    record.code = utf8(reader.nextBytes(4));
    const QByteArrayView type = reader.nextBytes(4);
    record.type = utf8(type);
    record.data = reader.nextBytes(payloadLength(type, reader)).toByteArray();
    return record;
}

class TreeWalk {
public:
    TreeWalk(const QByteArray& file, std::vector<std::uint32_t> addresses)
        : m_file(file), m_addresses(std::move(addresses)), m_recordBudget(file.size()) {}

    // The records met so far, in key order.
    std::vector<Record> takeRecords() { return std::move(m_records); }

    void readNode(std::uint32_t block, int depth) {
        if (depth > kMaximumDepth)
            malformed(QStringLiteral("tree deeper than %1 levels").arg(kMaximumDepth + 1));
        if (block >= m_addresses.size())
            malformed(QStringLiteral("block %1 outside the address table of %2")
                          .arg(block)
                          .arg(m_addresses.size()));
        const qint64 offset = blockOffset(m_addresses[block]);
        // A tree never shares a node: a block met twice (under any number) is a loop.
        if (m_visited.contains(offset))
            malformed(QStringLiteral("node at %1 reached twice").arg(offset));
        m_visited.insert(offset);

        binary::ByteReader reader(m_file);
        reader.seek(offset + 4);
        const std::uint32_t rightmost = reader.nextU32();
        const qint64 count = reader.nextU32();
        // Each entry needs at least a record's smallest size: a count beyond what the rest of
        // the file can hold is refused before any work.
        const qint64 entrySize = kSmallestRecord + (rightmost != 0 ? 4 : 0);
        if (count > reader.remaining() / entrySize)
            malformed(QStringLiteral("node at %1 claims %2 records").arg(offset).arg(count));

        for (qint64 i = 0; i < count; ++i) {
            if (rightmost != 0) {
                const std::uint32_t child = reader.nextU32();
                readNode(child, depth + 1);
            }
            const qint64 start = reader.position();
            m_records.push_back(readRecord(reader));
            // Records of a real tree never share bytes, so together they fit in the file;
            // nodes laid over one another cannot make the walk read more than that.
            m_recordBudget -= reader.position() - start;
            if (m_recordBudget < 0)
                malformed(QStringLiteral("records add up to more than the file holds"));
        }
        if (rightmost != 0)
            readNode(rightmost, depth + 1);
    }

private:
    const QByteArray& m_file;
    const std::vector<std::uint32_t> m_addresses;
    QSet<qint64> m_visited;
    qint64 m_recordBudget;
    std::vector<Record> m_records;
};

// Every record of the "DSDB" tree. Reads past the end throw BinaryReadError.
std::vector<Record> readStore(const QByteArray& file) {
    if (file.size() < 36)
        malformed(QStringLiteral("file of %1 bytes is shorter than the header").arg(file.size()));
    binary::ByteReader reader(file);
    if (reader.readU32(0) != 1 || reader.readBytes(4, 4) != "Bud1")
        malformed(QStringLiteral("no buddy-allocator header"));

    // Stored offsets count from byte 4, after the prefix.
    reader.seek(qint64(reader.readU32(8)) + 4);

    const qint64 blockCount = reader.nextU32();
    reader.skip(4);
    if (blockCount > reader.remaining() / 4)
        malformed(QStringLiteral("address table of %1 blocks does not fit the file").arg(blockCount));
    std::vector<std::uint32_t> addresses;
    addresses.reserve(std::size_t(blockCount));
    for (qint64 i = 0; i < blockCount; ++i)
        addresses.push_back(reader.nextU32());
    // The table is stored in runs of 256 entries.
    reader.skip((256 - blockCount % 256) % 256 * 4);

    // Each entry reads at least five bytes, so a huge count runs out of file quickly.
    const qint64 entryCount = reader.nextU32();
    QHash<QString, std::uint32_t> directory;
    for (qint64 i = 0; i < entryCount; ++i) {
        const QString name = utf8(reader.nextBytes(reader.nextU8()));
        directory[name] = reader.nextU32();
    }

    const auto entry = directory.constFind(QStringLiteral("DSDB"));
    if (entry == directory.cend())
        malformed(QStringLiteral("no \"DSDB\" tree"));
    if (entry.value() >= addresses.size())
        malformed(QStringLiteral("\"DSDB\" names block %1 outside the address table").arg(entry.value()));

    const std::uint32_t root = reader.readU32(blockOffset(addresses[entry.value()]) + 4);

    TreeWalk walk(file, std::move(addresses));
    walk.readNode(root, 0);
    return walk.takeRecords();
}

} // namespace

std::vector<Record> records(const QByteArray& file) {
    try {
        return readStore(file);
    } catch (const binary::BinaryReadError& error) {
        // A length or offset of the file points past its end.
        malformed(error.message());
    }
}

std::optional<QPointF> iconLocation(const Record& record) {
    if (record.code != QLatin1String("Iloc"))
        return std::nullopt;
    const binary::ByteReader reader(record.data);
    const std::optional<std::uint32_t> x = reader.u32(0);
    const std::optional<std::uint32_t> y = reader.u32(4);
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

} // namespace vantle::finder::DSStoreReader
