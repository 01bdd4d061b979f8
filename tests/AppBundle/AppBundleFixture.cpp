/*
 * Builds Info.plist data and minimal app bundles on disk for tests. One route goes through
 * libplist, from a variant map to XML or binary; the other assembles a binary property list byte
 * by byte, with strings stored as UTF-16 even when they are plain ASCII.
 */
#include "AppBundle/AppBundleFixture.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/PropertyListData.h"
#include "Platform/PropertyListTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <plist/plist.h>

namespace vantle::test {

namespace {

// The caller owns the returned node until it is put into an array or dictionary, which then owns
// it.
plist_t node(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Stored as an unsigned integer, so entries should be zero or more.
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QString& item : value.toStringList())
            plist_array_append_item(array, plist_new_string(item.toUtf8().constData()));
        return array;
    }
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

} // namespace

QByteArray plistBytes(const QVariantMap& entries, bool binary) {
    const platform::PropertyListTree dictionary(plist_new_dict());
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry)
        plist_dict_set_item(dictionary.get(), entry.key().toUtf8().constData(), node(entry.value()));
    return binary ? platform::PropertyListData::binary(dictionary.get())
                  : platform::PropertyListData::xml(dictionary.get());
}

// Takes at most 14 entries, because the count sits in the low four bits of the dictionary's marker
// and 15 there announces a separate count. Offsets are 16 bits wide, so each object must start
// below 65,536.
QByteArray binaryPlistOfStrings(const QList<std::pair<QString, QString>>& entries) {
    // Objects: the dictionary, then its keys, then its values; references are one byte.
    QList<QByteArray> objects;
    const auto utf16 = [](const QString& text) {
        QByteArray object;
        const qsizetype units = text.size();
        // Three units give the marker 0x63 and six bytes of text; twenty give 0x6F, 0x11, 0x0014
        // and forty bytes. A character outside the basic plane counts as two units.
        if (units < 15) {
            object.append(char(0x60 | units));
        } else {
            object.append(char(0x6F));
            object.append(char(0x11)); // a two-byte integer count follows
            binary::appendBE16(object, quint16(units));
        }
        for (const QChar unit : text)
            binary::appendBE16(object, unit.unicode());
        return object;
    };
    // Object 0 is this dictionary, so keys are numbered from 1 and values follow them: two entries
    // give D2 01 02 03 04.
    QByteArray dictionary(1, char(0xD0 | entries.size()));
    for (qsizetype index = 0; index < entries.size(); ++index)
        dictionary.append(char(1 + index));
    for (qsizetype index = 0; index < entries.size(); ++index)
        dictionary.append(char(1 + entries.size() + index));
    objects.append(dictionary);
    for (const auto& entry : entries)
        objects.append(utf16(entry.first));
    for (const auto& entry : entries)
        objects.append(utf16(entry.second));

    // The signature is eight bytes long, so the first recorded offset is 8.
    QByteArray file("bplist00");
    QList<quint16> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(quint16(file.size()));
        file.append(object);
    }
    // Taken before the table is appended, while the file's size is still the table's position.
    const quint64 tableOffset = quint64(file.size());
    for (const quint16 offset : offsets)
        binary::appendBE16(file, offset);
    // Trailer: six unused bytes, offset size, reference size, object count, top object, table.
    file.append(QByteArray(6, '\0'));
    // These two sizes must match the 16-bit offsets and the one-byte references written above. The
    // whole trailer is 6 + 1 + 1 + 8 + 8 + 8 = 32 bytes.
    file.append(char(2));
    file.append(char(1));
    binary::appendBE64(file, quint64(objects.size()));
    binary::appendBE64(file, 0);
    binary::appendBE64(file, tableOffset);
    return file;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // The result is not needed: if the directory could not be made, opening the file fails and
    // false is returned.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bundle holds nothing but its Info.plist, with no executable or signature.
bool makeAppBundle(const QString& path, const QVariantMap& entries, bool binary) {
    return writeFile(path + QStringLiteral("/Contents/Info.plist"), plistBytes(entries, binary));
}

} // namespace vantle::test
