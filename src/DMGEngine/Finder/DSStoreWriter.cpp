#include "DMGEngine/Finder/DSStoreWriter.h"

#include "DMGEngine/Finder/BuddyAllocator.h"
#include "Platform/Binary/ByteOrder.h"
#include "Platform/Localization.h"

#include <QList>
#include <algorithm>
#include <limits>

namespace vantle::finder {

namespace {

// The allocator's first block holds the header; its last 16 bytes are the same in every file
// Finder writes, so they are stored as found.
constexpr unsigned char kHeaderTail[16] = {0x00, 0x00, 0x10, 0x0C, 0x00, 0x00, 0x00, 0x87,
                                           0x00, 0x00, 0x20, 0x0B, 0x00, 0x00, 0x00, 0x00};

// A four-character code is the first four bytes of the text's UTF-8 form, padded with blanks;
// a longer text is cut after four bytes even inside a character, as Finder does.
QByteArray fourCC(const QString& code) {
    QByteArray bytes = code.toUtf8().left(4);
    while (bytes.size() < 4)
        bytes.append(' ');
    return bytes;
}

void appendUtf16(QByteArray& out, const QString& text) {
    for (const QChar unit : text)
        binary::appendBE16(out, unit.unicode());
}

QByteArray encode(const DSStoreWriter::Record& record) {
    using Kind = DSStoreWriter::Value::Kind;
    const auto& value = record.value;
    QByteArray out;
    binary::appendBE32(out, std::uint32_t(record.name.size()));
    appendUtf16(out, record.name);
    out.append(fourCC(record.code));
    out.append(value.typeCode());
    switch (value.kind) {
    case Kind::Long:
    case Kind::Shor: // a "shor" is stored in four bytes like a "long"
        binary::appendBE32(out, value.number);
        break;
    case Kind::Bool:
        out.append(char(value.flag ? 1 : 0));
        break;
    case Kind::Blob:
        binary::appendBE32(out, std::uint32_t(value.bytes.size()));
        out.append(value.bytes);
        break;
    case Kind::Type:
        out.append(fourCC(value.text));
        break;
    case Kind::Ustr:
        binary::appendBE32(out, std::uint32_t(value.text.size()));
        appendUtf16(out, value.text);
        break;
    }
    return out;
}

// Strings compare as Unicode text: canonically equivalent spellings are equal, and order is the
// order of their scalar values once both are in the same normal form.
std::u32string scalars(const QString& text) {
    const QList<uint> ucs4 = text.normalized(QString::NormalizationForm_C).toUcs4();
    return std::u32string(ucs4.cbegin(), ucs4.cend());
}

bool canonicallyEqual(const QString& a, const QString& b) {
    return a == b || scalars(a) == scalars(b);
}

// Finder looks records up by the lowercased file name first and the record code second.
struct SortKey {
    std::u32string name;
    std::u32string code;
    const DSStoreWriter::Record* record;
};

bool sortsBefore(const SortKey& a, const SortKey& b) {
    if (a.name != b.name)
        return a.name < b.name;
    return a.code < b.code;
}

QByteArray block32(std::initializer_list<std::uint32_t> words) {
    QByteArray out;
    for (const auto word : words)
        binary::appendBE32(out, word);
    return out;
}

} // namespace

QByteArray DSStoreWriter::Value::typeCode() const {
    switch (kind) {
    case Kind::Long:
        return QByteArrayLiteral("long");
    case Kind::Shor:
        return QByteArrayLiteral("shor");
    case Kind::Bool:
        return QByteArrayLiteral("bool");
    case Kind::Blob:
        return QByteArrayLiteral("blob");
    case Kind::Type:
        return QByteArrayLiteral("type");
    case Kind::Ustr:
        return QByteArrayLiteral("ustr");
    }
    return {};
}

DSStoreWriter::WriteError::WriteError(Kind kind)
    : Error(localized("The Finder settings are too large to store in the disk image.")), m_kind(kind) {}

void DSStoreWriter::set(const QString& name, const QString& code, const Value& value) {
    std::erase_if(m_records, [&](const Record& record) {
        return canonicallyEqual(record.name, name) && canonicallyEqual(record.code, code);
    });
    m_records.push_back({name, code, value});
}

void DSStoreWriter::setIconLocation(const QString& name, std::int64_t x, std::int64_t y) {
    const auto unsigned32 = [](std::int64_t v) {
        return std::uint32_t(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::uint32_t>::max()));
    };
    QByteArray location = block32({unsigned32(x), unsigned32(y)});
    // The rest of an icon location: no explicit index, as Finder writes it for placed icons.
    location.append(QByteArray::fromHex("ffffffffffff0000"));
    set(name, QStringLiteral("Iloc"), Value::blob(location));
}

QByteArray DSStoreWriter::data() const {
    std::vector<SortKey> keys;
    keys.reserve(m_records.size());
    for (const auto& record : m_records)
        keys.push_back({scalars(record.name.toLower()), scalars(record.code), &record});
    std::stable_sort(keys.begin(), keys.end(), sortsBefore);

    QByteArray leaf = block32({0, std::uint32_t(m_records.size())});
    for (const auto& key : keys) {
        leaf.append(encode(*key.record));
        if (leaf.size() > kPageSize)
            throw WriteError(WriteError::Kind::TooLarge);
    }
    leaf.append(kPageSize - leaf.size(), '\0');

    BuddyAllocator allocator;
    const std::uint32_t headerOffset = allocator.allocate(5);
    const std::uint32_t leafOffset = allocator.allocate(12);
    const std::uint32_t masterOffset = allocator.allocate(5);
    const std::uint32_t infoOffset = allocator.allocate(11);

    // The low five bits of a block address are the block's size exponent.
    const std::uint32_t infoAddress = infoOffset | 11;
    const std::uint32_t masterAddress = masterOffset | 5;
    const std::uint32_t leafAddress = leafOffset | 12;

    // Root node is block 2, no internal levels, one node, 4096-byte pages.
    const QByteArray master = block32({2, 0, std::uint32_t(m_records.size()), 1, std::uint32_t(kPageSize)});

    QByteArray info = block32({3, 0, infoAddress, masterAddress, leafAddress});
    // The address table is stored in runs of 256 entries.
    info.append((256 - 3) * 4, '\0');
    binary::appendBE32(info, 1);
    info.append(char(4));
    info.append("DSDB");
    binary::appendBE32(info, 1);
    for (const auto& list : allocator.freeLists()) {
        binary::appendBE32(info, std::uint32_t(list.size()));
        for (const auto offset : list)
            binary::appendBE32(info, offset);
    }

    // Stored offsets count from byte 4, after the file's prefix: the file opens with the number
    // 1 and every block lies at its offset + 4.
    const qsizetype end = std::max(
        {qsizetype(leafOffset) + kPageSize, qsizetype(infoOffset) + 2048, qsizetype(masterOffset) + 32});
    QByteArray file(end + 4, '\0');
    binary::storeBE32(file.data(), 1);
    const auto place = [&file](std::uint32_t offset, const QByteArray& bytes) {
        std::copy(bytes.cbegin(), bytes.cend(), file.begin() + 4 + offset);
    };
    QByteArray header("Bud1");
    header.append(block32({infoOffset, 2048, infoOffset}));
    header.append(reinterpret_cast<const char*>(kHeaderTail), sizeof kHeaderTail);
    place(headerOffset, header);
    place(masterOffset, master);
    place(infoOffset, info);
    place(leafOffset, leaf);
    return file;
}

} // namespace vantle::finder
