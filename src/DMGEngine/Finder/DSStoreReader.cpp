#include "DMGEngine/Finder/DSStoreReader.h"

#include "DMGEngine/BigEndian.h"

#include <QHash>
#include <QSet>
#include <cstdint>

namespace vantle::finder::DSStoreReader {

namespace {

constexpr int maximumDepth = 15;
// The smallest record: empty name (4), code (4), type (4) and a one-byte "bool".
constexpr qint64 smallestRecord = 13;

[[noreturn]] void malformed(const QString& what) {
    throw ReadError(what.toStdString());
}

// The reader's cursor over the whole file; every read is checked against the file's end.
class Reader {
public:
    Reader(const QByteArray& file, qint64 position) : file(file), position(position) {}

    qint64 at() const { return position; }
    qint64 remaining() const { return position > file.size() ? 0 : file.size() - position; }

    QByteArray bytes(qint64 count) {
        if (count < 0 || count > remaining())
            malformed(
                QStringLiteral("%1 bytes wanted at %2, past the end of the file").arg(count).arg(position));
        const QByteArray out = file.mid(position, count);
        position += count;
        return out;
    }

    std::uint32_t be32() {
        if (remaining() < 4)
            malformed(QStringLiteral("file ends at %1 inside a number").arg(position));
        const std::uint32_t value = BigEndian::readBE32(file, position);
        position += 4;
        return value;
    }

    std::uint8_t byte() { return std::uint8_t(bytes(1).at(0)); }

    void skip(qint64 count) { bytes(count); }

private:
    const QByteArray& file;
    qint64 position;
};

QString utf8(const QByteArray& bytes) {
    // Invalid bytes become U+FFFD.
    return QString::fromUtf8(bytes);
}

// Big-endian UTF-16; an unpaired surrogate becomes U+FFFD.
QString utf16(const QByteArray& bytes) {
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        text[i] = QChar(char16_t((std::uint8_t(bytes[2 * i]) << 8) | std::uint8_t(bytes[2 * i + 1])));
    for (qsizetype i = 0; i < count; ++i) {
        if (text[i].isHighSurrogate() && i + 1 < count && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

Record readRecord(Reader& reader) {
    Record record;
    const qint64 nameUnits = reader.be32();
    record.name = utf16(reader.bytes(nameUnits * 2));
    record.code = utf8(reader.bytes(4));
    const QByteArray type = reader.bytes(4);
    record.type = utf8(type);
    if (type == "long" || type == "shor" || type == "type") {
        record.data = reader.bytes(4);
    } else if (type == "bool") {
        record.data = reader.bytes(1);
    } else if (type == "blob") {
        record.data = reader.bytes(reader.be32());
    } else if (type == "ustr") {
        record.data = reader.bytes(qint64(reader.be32()) * 2);
    } else if (type == "comp" || type == "dutc") {
        record.data = reader.bytes(8);
    } else {
        malformed(QStringLiteral("unknown value type \"%1\" before %2").arg(record.type).arg(reader.at()));
    }
    return record;
}

class TreeWalk {
public:
    TreeWalk(const QByteArray& file, std::vector<std::uint32_t> addresses)
        : file(file), addresses(std::move(addresses)), recordBudget(file.size()) {}

    std::vector<Record> records;

    void readNode(std::uint32_t block, int depth) {
        if (depth > maximumDepth)
            malformed(QStringLiteral("tree deeper than %1 levels").arg(maximumDepth + 1));
        if (block >= addresses.size())
            malformed(
                QStringLiteral("block %1 outside the address table of %2").arg(block).arg(addresses.size()));
        const qint64 offset = qint64(addresses[block] & ~std::uint32_t(0x1F));
        // A tree never shares a node: a block met twice (under any number) is a loop.
        if (visited.contains(offset))
            malformed(QStringLiteral("node at %1 reached twice").arg(offset));
        visited.insert(offset);

        Reader reader(file, offset + 4);
        const std::uint32_t rightmost = reader.be32();
        const qint64 count = reader.be32();
        // Each entry needs at least a record's smallest size: a count beyond what the rest of
        // the file can hold is refused before any work.
        const qint64 entrySize = smallestRecord + (rightmost != 0 ? 4 : 0);
        if (count > reader.remaining() / entrySize)
            malformed(QStringLiteral("node at %1 claims %2 records").arg(offset).arg(count));

        for (qint64 i = 0; i < count; ++i) {
            if (rightmost != 0) {
                const std::uint32_t child = reader.be32();
                readNode(child, depth + 1);
            }
            const qint64 start = reader.at();
            records.push_back(readRecord(reader));
            // Records of a real tree never share bytes, so together they fit in the file;
            // nodes laid over one another cannot make the walk read more than that.
            recordBudget -= reader.at() - start;
            if (recordBudget < 0)
                malformed(QStringLiteral("records add up to more than the file holds"));
        }
        if (rightmost != 0)
            readNode(rightmost, depth + 1);
    }

private:
    const QByteArray& file;
    const std::vector<std::uint32_t> addresses;
    QSet<qint64> visited;
    qint64 recordBudget;
};

} // namespace

std::vector<Record> records(const QByteArray& file) {
    if (file.size() < 36)
        malformed(QStringLiteral("file of %1 bytes is shorter than the header").arg(file.size()));
    if (BigEndian::readBE32(file, 0) != 1 || file.mid(4, 4) != "Bud1")
        malformed(QStringLiteral("no buddy-allocator header"));

    // Stored offsets count from byte 4, after the prefix.
    const qint64 infoOffset = BigEndian::readBE32(file, 8);
    Reader reader(file, infoOffset + 4);

    const qint64 blockCount = reader.be32();
    reader.skip(4);
    if (blockCount > reader.remaining() / 4)
        malformed(QStringLiteral("address table of %1 blocks does not fit the file").arg(blockCount));
    std::vector<std::uint32_t> addresses;
    addresses.reserve(std::size_t(blockCount));
    for (qint64 i = 0; i < blockCount; ++i)
        addresses.push_back(reader.be32());
    // The table is stored in runs of 256 entries.
    reader.skip((256 - blockCount % 256) % 256 * 4);

    // Each entry reads at least five bytes, so a huge count runs out of file quickly.
    const qint64 entryCount = reader.be32();
    QHash<QString, std::uint32_t> directory;
    for (qint64 i = 0; i < entryCount; ++i) {
        const QString name = utf8(reader.bytes(reader.byte()));
        directory[name] = reader.be32();
    }

    const auto entry = directory.constFind(QStringLiteral("DSDB"));
    if (entry == directory.cend())
        malformed(QStringLiteral("no \"DSDB\" tree"));
    if (entry.value() >= addresses.size())
        malformed(QStringLiteral("\"DSDB\" names block %1 outside the address table").arg(entry.value()));

    Reader master(file, qint64(addresses[entry.value()] & ~std::uint32_t(0x1F)) + 4);
    const std::uint32_t root = master.be32();

    TreeWalk walk(file, std::move(addresses));
    walk.readNode(root, 0);
    return std::move(walk.records);
}

} // namespace vantle::finder::DSStoreReader
