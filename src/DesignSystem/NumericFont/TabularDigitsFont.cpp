/*
 * Rewrites an OpenType font in memory so that the characters 0 to 9 map straight to the glyphs its
 * 'tnum' feature would substitute. The font is split into tables by tag; GSUB then yields a
 * glyph-to-glyph map and cmap a character-to-glyph map, and the ten digit entries of the second
 * are redirected through the first. The cmap and name tables are serialised anew, and assemble
 * joins all tables and computes the checksums last, since those depend on every other byte.
 * Offsets found in the font are relative to differing bases, so each parser adds its own.
 */
#include "DesignSystem/NumericFont/TabularDigitsFont.h"

#include "Platform/Binary/BinaryReadError.h"
#include "Platform/Binary/ByteReader.h"

#include <QSet>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

namespace vantle::fonts {
namespace {

using binary::ByteReader;
using GlyphID = std::uint16_t;
using Tables = std::map<QByteArray, QByteArray>; // by tag, the order the table directory wants

// The first word of the font, read by readTables and written back unchanged by assemble.
constexpr std::uint32_t kTrueTypeOutlines = 0x00010000;
constexpr std::uint32_t kCFFOutlines = 0x4F54544F; // "OTTO"
// GSUB lookup types: the one kind of substitution followed here, and the wrapper that may hold it.
constexpr std::uint16_t kSingleSubstitution = 1;
constexpr std::uint16_t kExtensionSubstitution = 7;

// Splits the font into copies of its tables and reports its version word through the second
// parameter. A tag listed twice keeps the later record's table.
Tables readTables(QByteArrayView font, std::uint32_t& version) {
    const ByteReader reader(font);
    version = reader.readU32(0);
    if (version != kTrueTypeOutlines && version != kCFFOutlines)
        throw TabularDigitsFontError(QStringLiteral("not an OpenType font"));
    Tables tables;
    const int count = reader.readU16(4);
    for (int index = 0; index < count; ++index) {
        // Records of 16 bytes follow a 12-byte header, so record 2 starts at 44.
        const qint64 record = 12 + 16 * qint64(index);
        const QByteArray tag = reader.readBytes(record, 4).toByteArray();
        // The record's own checksum, at +4, is skipped because assemble computes new ones.
        tables[tag] = reader.readBytes(reader.readU32(record + 8), reader.readU32(record + 12)).toByteArray();
    }
    // Checked up front because later steps fetch these with operator[], which would quietly insert
    // an empty table for a missing tag.
    for (const char* needed : {"cmap", "GSUB", "head", "name"}) {
        if (!tables.contains(QByteArray(needed)))
            throw TabularDigitsFontError(
                QStringLiteral("the font has no %1 table").arg(QLatin1String(needed)));
    }
    return tables;
}

// The glyphs a coverage table lists, in coverage order.
QList<GlyphID> coveredGlyphs(const ByteReader& reader, qint64 at) {
    // The order matters: a format 2 substitution finds its substitute by the glyph's position in
    // this list.
    QList<GlyphID> glyphs;
    const std::uint16_t format = reader.readU16(at);
    const int count = reader.readU16(at + 2);
    for (int index = 0; index < count; ++index) {
        if (format == 1) {
            glyphs << reader.readU16(at + 4 + 2 * index);
        } else if (format == 2) {
            // A range is first glyph, last glyph and starting coverage index; the index is not
            // read, as appending the ranges in turn gives the positions.
            const qint64 range = at + 4 + 6 * qint64(index);
            // The counter is an int so that a range ending at 0xFFFF terminates; a 16-bit counter
            // would wrap to 0 and go on.
            for (int glyph = reader.readU16(range); glyph <= reader.readU16(range + 2); ++glyph)
                glyphs << GlyphID(glyph);
        } else {
            throw TabularDigitsFontError(QStringLiteral("unknown coverage format %1").arg(format));
        }
    }
    return glyphs;
}

// Adds what one single-substitution subtable does to each glyph it covers. The coverage offset is
// relative to the subtable.
void addSingleSubstitutions(const ByteReader& reader, qint64 at, std::map<GlyphID, GlyphID>& into) {
    const std::uint16_t format = reader.readU16(at);
    const QList<GlyphID> covered = coveredGlyphs(reader, at + reader.readU16(at + 2));
    for (int index = 0; index < covered.size(); ++index) {
        GlyphID substitute = 0;
        // Format 1 adds one signed delta to every covered glyph, modulo 65536: glyph 300 with
        // 0xFFF6 (-10) becomes 290. Format 2 lists a substitute per position, and a glyph beyond
        // the end of that list stands for itself.
        if (format == 1)
            substitute = GlyphID(covered[index] + std::int16_t(reader.readU16(at + 4)));
        else if (format == 2)
            substitute = index < reader.readU16(at + 4) ? reader.readU16(at + 6 + 2 * index) : covered[index];
        else
            throw TabularDigitsFontError(QStringLiteral("unknown single substitution format %1").arg(format));
        // try_emplace keeps an earlier entry, so within a lookup the first subtable covering a
        // glyph decides, as in OpenType.
        into.try_emplace(covered[index], substitute);
    }
}

// What the tabular-figures feature ('tnum') turns each glyph into, over every script that has it.
std::map<GlyphID, GlyphID> tabularSubstitutions(const QByteArray& gsub) {
    const ByteReader reader(gsub);
    // The header's offsets to the feature list and the lookup list, both counted from the start of
    // GSUB.
    const qint64 features = reader.readU16(6);
    const qint64 lookups = reader.readU16(8);
    // A set, because the 'tnum' records of several scripts may name the same lookup.
    QSet<int> lookupIndices;
    for (int feature = 0, count = reader.readU16(features); feature < count; ++feature) {
        const qint64 record = features + 2 + 6 * qint64(feature);
        if (reader.readBytes(record, 4) != QByteArrayView("tnum"))
            continue;
        // A feature's offset counts from the feature list, not from its record.
        const qint64 table = features + reader.readU16(record + 4);
        for (int index = 0, indices = reader.readU16(table + 2); index < indices; ++index)
            lookupIndices.insert(reader.readU16(table + 4 + 2 * index));
    }
    std::map<GlyphID, GlyphID> substitutions;
    for (const int index : lookupIndices) {
        const qint64 lookup = lookups + reader.readU16(lookups + 2 + 2 * index);
        const std::uint16_t type = reader.readU16(lookup);
        for (int sub = 0, count = reader.readU16(lookup + 4); sub < count; ++sub) {
            qint64 subtable = lookup + reader.readU16(lookup + 6 + 2 * sub);
            std::uint16_t subtableType = type;
            // An extension subtable holds the real type at +2 and a 32-bit offset at +4, counted
            // from the extension subtable itself. Both are read before the base moves.
            if (type == kExtensionSubstitution) {
                subtableType = reader.readU16(subtable + 2);
                subtable += reader.readU32(subtable + 4);
            }
            // Lookups of other types are passed over; a digit that only they change gets no entry,
            // and withTabularDigits then refuses the font.
            if (subtableType == kSingleSubstitution)
                addSingleSubstitutions(reader, subtable, substitutions);
        }
    }
    return substitutions;
}

// Expands a format 4 subtable into single characters. Characters that lead to glyph 0, the missing
// glyph, are left out.
std::map<char32_t, GlyphID> segmentedMap(const ByteReader& reader, qint64 at) {
    std::map<char32_t, GlyphID> map;
    // The field stores twice the number of segments.
    const int segments = reader.readU16(at + 6) / 2;
    // Four parallel arrays, with two reserved bytes after the first. For 3 segments and a subtable
    // at 0 they start at 14, 22, 28 and 34.
    const qint64 ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                 rangeOffsets = deltas + 2 * segments;
    for (int segment = 0; segment < segments; ++segment) {
        const std::uint16_t delta = reader.readU16(deltas + 2 * segment);
        const std::uint16_t rangeOffset = reader.readU16(rangeOffsets + 2 * segment);
        const char32_t end = reader.readU16(ends + 2 * segment);
        // 0xFFFF belongs to the closing segment and is not taken as a character.
        for (char32_t code = reader.readU16(starts + 2 * segment); code <= end && code != 0xFFFF; ++code) {
            // The sum is meant to wrap at 16 bits: code 0x30 with delta 0xFFE0 gives glyph 0x10.
            GlyphID glyph = GlyphID(code + delta);
            if (rangeOffset != 0) {
                // A range offset counts from its own slot in the array, hence the slot's position
                // in the sum.
                glyph = reader.readU16(rangeOffsets + 2 * segment + rangeOffset +
                                       2 * qint64(code - reader.readU16(starts + 2 * segment)));
                // Zero means no glyph here and must be tested before the delta is added, or it
                // would turn into a real glyph number.
                if (glyph != 0)
                    glyph = GlyphID(glyph + delta);
            }
            if (glyph != 0)
                map[code] = glyph;
        }
    }
    return map;
}

// Expands a format 12 subtable, whose groups give a first character, a last one and the glyph of
// the first.
std::map<char32_t, GlyphID> groupedMap(const ByteReader& reader, qint64 at) {
    std::map<char32_t, GlyphID> map;
    for (std::uint32_t group = 0, count = reader.readU32(at + 12); group < count; ++group) {
        const qint64 record = at + 16 + 12 * qint64(group);
        const char32_t start = reader.readU32(record), end = reader.readU32(record + 4);
        // Tested before the loop, so that a damaged group cannot expand past the Unicode range.
        if (end < start || end > 0x10FFFF)
            throw TabularDigitsFontError(QStringLiteral("a character map group runs past Unicode"));
        // Glyphs rise with the characters: a group from 0x30 with glyph 100 gives 0x35 glyph 105.
        for (char32_t code = start; code <= end; ++code)
            map[code] = GlyphID(reader.readU32(record + 8) + (code - start));
    }
    return map;
}

struct CharacterMap {
    std::map<char32_t, GlyphID> glyphs;
    std::optional<QByteArray> variationSequences; // format 14, kept as it is
};

// The font's Unicode character map: the full-repertoire subtable when there is one, else the
// basic-plane one.
CharacterMap readCharacterMap(const QByteArray& cmap) {
    const ByteReader reader(cmap);
    CharacterMap result;
    // The choice waits until all records are seen, so their order does not affect which kind wins.
    std::optional<qint64> full, basic;
    for (int index = 0, count = reader.readU16(2); index < count; ++index) {
        const qint64 record = 4 + 8 * qint64(index);
        const std::uint16_t platform = reader.readU16(record), encoding = reader.readU16(record + 2);
        const qint64 at = reader.readU32(record + 4);
        const std::uint16_t format = reader.readU16(at);
        if (format == 12 && ((platform == 3 && encoding == 10) || (platform == 0 && encoding == 4)))
            full = at;
        else if (format == 4 && ((platform == 3 && encoding == 1) || (platform == 0 && encoding == 3)))
            basic = at;
        else if (format == 14 && platform == 0 && encoding == 5)
            result.variationSequences = reader.readBytes(at, reader.readU32(at + 2)).toByteArray();
    }
    // Just one subtable is expanded, and both subtables of the new cmap are built from it.
    if (full)
        result.glyphs = groupedMap(reader, *full);
    else if (basic)
        result.glyphs = segmentedMap(reader, *basic);
    else
        throw TabularDigitsFontError(QStringLiteral("the font has no Unicode character map"));
    return result;
}

void appendU16(QByteArray& out, std::uint32_t value) {
    binary::appendBE16(out, std::uint16_t(value));
}

// The search fields of a binary-searched array of `count` entries of `size` bytes.
void appendSearchFields(QByteArray& out, int count, int size) {
    // For 10 entries of 16 bytes the power of two is 8, giving 128, 3 and 32. The max keeps an
    // empty array from yielding a power of 0.
    const int power = int(std::bit_floor(unsigned(std::max(count, 1))));
    appendU16(out, power * size);
    appendU16(out, std::countr_zero(unsigned(power)));
    appendU16(out, (count - power) * size);
}

// Writes the characters below 0xFFFF as format 4, joining neighbours into segments.
QByteArray segmentedSubtable(const std::map<char32_t, GlyphID>& glyphs) {
    struct Segment {
        std::uint16_t start, end, delta;
    };
    QList<Segment> segments;
    for (const auto& [code, glyph] : glyphs) {
        // The map is sorted by character, so nothing after this one can fit either.
        if (code >= 0xFFFF)
            break;
        // Equal deltas mean that glyphs advance in step with characters: 0x41 to glyph 36 and 0x42
        // to glyph 37 both give 0xFFE3, so they share a segment.
        const auto delta = std::uint16_t(glyph - code);
        if (!segments.isEmpty() && segments.last().end + 1 == int(code) && segments.last().delta == delta)
            segments.last().end = std::uint16_t(code);
        else
            segments.append({std::uint16_t(code), std::uint16_t(code), delta});
    }
    // The format demands a last segment ending at 0xFFFF; delta 1 wraps it to glyph 0.
    segments.append({0xFFFF, 0xFFFF, 1});
    // The fixed fields take 16 bytes and each segment 8. The length field has 16 bits, which
    // leaves room for 8189 segments.
    const qsizetype length = 16 + 8 * segments.size();
    if (length > 0xFFFF)
        throw TabularDigitsFontError(QStringLiteral("the basic-plane character map does not fit its format"));
    QByteArray out;
    for (const int value : {4, int(length), 0})
        appendU16(out, value);
    appendU16(out, 2 * segments.size());
    appendSearchFields(out, int(segments.size()), 2);
    for (const Segment& segment : segments)
        appendU16(out, segment.end);
    // The reserved field between the end and start arrays, which segmentedMap steps over.
    appendU16(out, 0);
    for (const Segment& segment : segments)
        appendU16(out, segment.start);
    for (const Segment& segment : segments)
        appendU16(out, segment.delta);
    // Range offsets of zero make every glyph come from its delta, so no glyph array follows.
    for (qsizetype index = 0; index < segments.size(); ++index)
        appendU16(out, 0);
    return out;
}

QByteArray groupedSubtable(const std::map<char32_t, GlyphID>& glyphs) {
    struct Group {
        char32_t start, end;
        GlyphID glyph;
    };
    QList<Group> groups;
    for (const auto& [code, glyph] : glyphs) {
        // A character joins the last group when it follows on and its glyph does too: after a
        // group starting at 0x30 with glyph 100, 0x31 must have glyph 101.
        if (!groups.isEmpty() && groups.last().end + 1 == code &&
            groups.last().glyph + (code - groups.last().start) == glyph)
            groups.last().end = code;
        else
            groups.append({code, code, glyph});
    }
    QByteArray out;
    appendU16(out, 12);
    appendU16(out, 0);
    // The length counts the 16 header bytes and 12 for each group.
    binary::appendBE32(out, std::uint32_t(16 + 12 * groups.size()));
    binary::appendBE32(out, 0);
    binary::appendBE32(out, std::uint32_t(groups.size()));
    for (const Group& group : groups) {
        binary::appendBE32(out, group.start);
        binary::appendBE32(out, group.end);
        binary::appendBE32(out, group.glyph);
    }
    return out;
}

QByteArray characterMapTable(const CharacterMap& map) {
    const QByteArray basic = segmentedSubtable(map.glyphs), full = groupedSubtable(map.glyphs);
    struct Record {
        std::uint16_t platform, encoding;
        // Points at one of the byte arrays that outlive the list; the address also tells below
        // which offset to write.
        const QByteArray* subtable;
    };
    // Records must be in ascending order of platform, then encoding, so the variation sequences go
    // in between. The Unicode and Windows records share the same two subtables.
    QList<Record> records = {{0, 3, &basic}, {0, 4, &full}};
    if (map.variationSequences)
        records.append({0, 5, &*map.variationSequences});
    records.append({3, 1, &basic});
    records.append({3, 10, &full});
    QByteArray out;
    appendU16(out, 0);
    appendU16(out, records.size());
    // Subtables start after the 4-byte header and the records: at 36 for four records, at 44 for
    // five.
    const std::uint32_t first = 4 + 8 * std::uint32_t(records.size());
    const std::uint32_t variationsAt = first + basic.size() + full.size();
    for (const Record& record : records) {
        appendU16(out, record.platform);
        appendU16(out, record.encoding);
        binary::appendBE32(out, record.subtable == &basic  ? first
                                : record.subtable == &full ? first + std::uint32_t(basic.size())
                                                           : variationsAt);
    }
    // The order here must match the offsets written above: basic, full, then variations.
    out += basic + full;
    if (map.variationSequences)
        out += *map.variationSequences;
    return out;
}

// The naming table with the family, style, full and PostScript names replaced (in English, for
// Windows, which is what Linux font libraries read); copyright, version and licence stay.
QByteArray nameTable(const QByteArray& name, const QString& family) {
    // The names to drop. Of these, 16, 17, 21, 22 and 25 are not written back, so no other family
    // or style name competes with the new one.
    constexpr std::uint16_t kReplaced[] = {1, 2, 3, 4, 6, 16, 17, 21, 22, 25};
    struct Entry {
        std::uint16_t platform, encoding, language, id;
        QByteArray text;
        // The order in which the naming table must list its records.
        bool operator<(const Entry& other) const {
            return std::tie(platform, encoding, language, id) <
                   std::tie(other.platform, other.encoding, other.language, other.id);
        }
    };
    const ByteReader reader(name);
    const qint64 strings = reader.readU16(4);
    QList<Entry> entries;
    for (int index = 0, count = reader.readU16(2); index < count; ++index) {
        const qint64 record = 6 + 12 * qint64(index);
        Entry entry{reader.readU16(record),
                    reader.readU16(record + 2),
                    reader.readU16(record + 4),
                    reader.readU16(record + 6),
                    {}};
        // Languages from 0x8000 on refer to language-tag records, which the format 0 table written
        // below does not have.
        if (entry.language >= 0x8000 ||
            std::find(std::begin(kReplaced), std::end(kReplaced), entry.id) != std::end(kReplaced))
            continue;
        entry.text =
            reader.readBytes(strings + reader.readU16(record + 10), reader.readU16(record + 8)).toByteArray();
        entries.append(entry);
    }
    // Big-endian UTF-16, unit by unit, so a surrogate pair is written as its two halves.
    const auto utf16 = [](const QString& text) {
        QByteArray out;
        for (const QChar unit : text)
            appendU16(out, unit.unicode());
        return out;
    };
    // PostScript names may not contain spaces: "My Digits" becomes "MyDigits-Regular".
    QString postScript = family;
    postScript.remove(QLatin1Char(' '));
    const std::pair<std::uint16_t, QString> names[] = {{1, family},
                                                       {2, QStringLiteral("Regular")},
                                                       {3, family + QStringLiteral(" Regular")},
                                                       {4, family + QStringLiteral(" Regular")},
                                                       {6, postScript + QStringLiteral("-Regular")}};
    for (const auto& [id, text] : names)
        entries.append({3, 1, 0x0409, id, utf16(text)});
    std::sort(entries.begin(), entries.end());

    QByteArray out, text;
    appendU16(out, 0);
    appendU16(out, entries.size());
    // The strings begin right after the 6-byte header and the 12-byte records.
    appendU16(out, 6 + 12 * entries.size());
    for (const Entry& entry : entries) {
        for (const std::uint16_t value : {entry.platform, entry.encoding, entry.language, entry.id})
            appendU16(out, value);
        appendU16(out, entry.text.size());
        // Taken before the text is appended, so it is where this entry's string starts.
        appendU16(out, text.size());
        text += entry.text;
    }
    return out + text;
}

// Sums big-endian 32-bit words modulo 2^32. The size must be a multiple of four, since each step
// reads four bytes.
std::uint32_t checksum(const QByteArray& padded) {
    std::uint32_t sum = 0;
    for (qsizetype at = 0; at < padded.size(); at += 4)
        sum += binary::loadBE32(padded.constData() + at);
    return sum;
}

// Adds zeros up to a multiple of four: 10 bytes get 2, while 8 get none thanks to the outer
// remainder.
QByteArray padded(QByteArray table) {
    table.append((4 - table.size() % 4) % 4, '\0');
    return table;
}

QByteArray assemble(std::uint32_t version, Tables tables) {
    tables.erase(QByteArray("DSIG")); // a signature over the old tables would be false
    constexpr qint64 kAdjustmentAt = 8;
    // The whole-file adjustment in head must be zero while checksums are taken, or the old value
    // would be counted in them.
    binary::storeBE32(tables[QByteArray("head")].data() + kAdjustmentAt, 0);
    QByteArray out;
    binary::appendBE32(out, version);
    appendU16(out, tables.size());
    appendSearchFields(out, int(tables.size()), 16);
    // Runs in step with the data gathered below: the first table comes right after the directory.
    std::uint32_t offset = std::uint32_t(12 + 16 * tables.size());
    QByteArray data;
    qint64 headAt = 0;
    for (const auto& [tag, table] : tables) {
        const QByteArray bytes = padded(table);
        out += tag;
        binary::appendBE32(out, checksum(bytes));
        binary::appendBE32(out, offset);
        // The directory records the length without padding, though the checksum and the next
        // offset use the padded bytes.
        binary::appendBE32(out, std::uint32_t(table.size()));
        if (tag == "head")
            headAt = offset;
        offset += std::uint32_t(bytes.size());
        data += bytes;
    }
    out += data;
    // Done last because it covers the complete file. The subtraction wraps, so that the finished
    // file sums to the constant.
    binary::storeBE32(out.data() + headAt + kAdjustmentAt, 0xB1B0AFBA - checksum(padded(out)));
    return out;
}

} // namespace

// The tables are copies, so the caller's bytes stay untouched. A single digit without a tabular
// form fails the whole font.
QByteArray withTabularDigits(QByteArrayView font, const QString& family) {
    try {
        std::uint32_t version = 0;
        Tables tables = readTables(font, version);
        const std::map<GlyphID, GlyphID> tabular = tabularSubstitutions(tables[QByteArray("GSUB")]);
        CharacterMap map = readCharacterMap(tables[QByteArray("cmap")]);
        for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
            const auto glyph = map.glyphs.find(digit);
            // A digit absent from the character map and one without a substitution both end up as
            // tabular.end(), and so give the same error.
            const auto substitute = glyph == map.glyphs.end() ? tabular.end() : tabular.find(glyph->second);
            if (substitute == tabular.end())
                throw TabularDigitsFontError(QStringLiteral("the font has no tabular form of the digit %1")
                                                 .arg(QChar(char16_t(digit))));
            // If '1' maps to glyph 18 and the feature turns 18 into 418, '1' now maps to 418.
            glyph->second = substitute->second;
        }
        tables[QByteArray("cmap")] = characterMapTable(map);
        tables[QByteArray("name")] = nameTable(tables[QByteArray("name")], family);
        return assemble(version, std::move(tables));
    } catch (const binary::BinaryReadError& error) {
        // Read failures from any step become the error type that the header promises.
        throw TabularDigitsFontError(QStringLiteral("damaged font: %1").arg(error.message()));
    }
}

} // namespace vantle::fonts
