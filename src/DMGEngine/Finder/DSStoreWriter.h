#pragma once

#include "Platform/Error.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace vantle::finder {

// Collects Finder records in memory and produces a complete ".DS_Store" file: always the same
// shape, a buddy-allocated file of 8196 bytes whose single B-tree "DSDB" is one 4096-byte leaf.
// A plain value: copying a writer copies its records.
class DSStoreWriter {
public:
    // One record value. The kind's name is the type code written to the file.
    struct Value {
        enum class Kind { Long, Shor, Bool, Blob, Type, Ustr };

        static Value longValue(std::uint32_t number) { return {Kind::Long, number, false, {}, {}}; }
        static Value shor(std::uint32_t number) { return {Kind::Shor, number, false, {}, {}}; }
        static Value boolean(bool flag) { return {Kind::Bool, 0, flag, {}, {}}; }
        static Value blob(const QByteArray& bytes) { return {Kind::Blob, 0, false, bytes, {}}; }
        // A four-character code such as "icnv".
        static Value type(const QString& code) { return {Kind::Type, 0, false, {}, code}; }
        static Value ustr(const QString& text) { return {Kind::Ustr, 0, false, {}, text}; }

        // "long", "shor", "bool", "blob", "type" or "ustr".
        QByteArray typeCode() const;

        Kind kind = Kind::Long;
        std::uint32_t number = 0; // long, shor
        bool flag = false;        // bool
        QByteArray bytes;         // blob
        QString text;             // type, ustr

        bool operator==(const Value&) const = default;
    };

    struct Record {
        QString name; // the file the record describes, "." for the folder itself
        QString code; // four characters, such as "Iloc"
        Value value;

        bool operator==(const Record&) const = default;
    };

    // The records cannot be stored; the message is the user-facing text, localized.
    class WriteError : public Error {
    public:
        enum class Kind { TooLarge };
        explicit WriteError(Kind kind);
        Kind kind() const { return m_kind; }

    private:
        Kind m_kind;
    };

    static constexpr qsizetype kFileSize = 8196;
    static constexpr qsizetype kPageSize = 4096;

    // The records in the order they were set.
    const std::vector<Record>& records() const { return m_records; }

    // Replaces every record of the same name and code (names and codes equal under canonical
    // equivalence, case-sensitive) by one new record at the end.
    void set(const QString& name, const QString& code, const Value& value);

    // The icon centre of `name` in window points as an "Iloc" blob. Coordinates are unsigned in
    // the file: negatives are stored as 0 and values past 2^32 - 1 as 2^32 - 1.
    void setIconLocation(const QString& name, std::int64_t x, std::int64_t y);

    // The whole file. Throws WriteError::TooLarge when the records do not fit one leaf.
    QByteArray data() const;

    bool operator==(const DSStoreWriter&) const = default;

private:
    std::vector<Record> m_records;
};

} // namespace vantle::finder
