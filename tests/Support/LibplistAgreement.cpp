/*
 * Checks our reading of a property list against libplist's reading of the same bytes.
 * libplistDisagreement first sets aside inputs where the two cannot be compared, then difference
 * walks both trees together, led by libplist's node types. The answer is empty for agreement or
 * for a list set aside; otherwise it describes the first mismatch and the path to it.
 */
#include "Support/LibplistAgreement.h"

#include "Platform/PropertyListTree.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <plist/plist.h>

namespace vantle::test {

namespace {

using platform::PropertyList;
using Value = PropertyList::Value;
using Type = PropertyList::Type;

// libplist keeps XML text as its bytes; QXmlStreamReader reads bytes that are no UTF-8 as
// U+FFFD (as QString::fromUtf8 reads them in every caller) and ends lines with LF alone, as XML
// asks. Applied to both readings when their bytes differ.
QByteArray asCallersReadIt(QByteArrayView text) {
    QString read = QString::fromUtf8(text);
    // CRLF has to go first: replacing lone CRs before it would turn one line end into two.
    read.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return read.toUtf8();
}

bool sameText(QByteArrayView ours, const char* theirs, uint64_t length) {
    const QByteArrayView libplist(theirs, qsizetype(length));
    if (ours == libplist || asCallersReadIt(ours) == asCallersReadIt(libplist))
        return true;
    // Also accepts a libplist text that stops at our first NUL: ours "ab", NUL, "c" agrees with
    // "ab".
    const qsizetype nul = ours.indexOf('\0');
    return nul >= 0 && ours.first(nul) == libplist;
}

// Searches keys at all depths. Such lists are left out of the comparison because libplist hands
// keys over as C strings, which end at the NUL.
bool holdsKeyWithNul(const Value& value) {
    for (qsizetype index = 0; index < value.size(); ++index) {
        if (value.keyAt(index).contains('\0') || holdsKeyWithNul(value.at(index)))
            return true;
    }
    return false;
}

QString difference(plist_t theirs, const Value& ours, const QString& path) {
    const auto at = [&](const char* what) {
        return QStringLiteral("%1 at %2").arg(QLatin1String(what), path);
    };
    switch (plist_get_node_type(theirs)) {
    case PLIST_DICT: {
        if (!ours.isDictionary())
            return at("not a dictionary");
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(theirs, &iterator);
        QSet<QByteArray> keys;
        QString found;
        while (found.isEmpty()) {
            char* key = nullptr;
            plist_t value = nullptr;
            // A null value marks the end of the iteration. The key is a copy that belongs to the
            // caller, hence the free on both ways out of the loop body.
            plist_dict_next_item(theirs, iterator, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            // Collected in the callers' form, so that keys which differ in bytes but read the same
            // count once in the comparison of sizes below.
            keys.insert(asCallersReadIt(key));
            Value mine = ours.value(key);
            if (!mine)
                mine = ours.value(asCallersReadIt(key));
            // Looks the value up by key instead of using the iterated one, so a repeated key is
            // judged by what libplist answers for it.
            found = mine ? difference(plist_dict_get_item(theirs, key), mine,
                                      path + QLatin1Char('/') + QString::fromUtf8(key))
                         : at("a key missing");
            std::free(key);
        }
        std::free(iterator);
        // The loop finds keys that ours lacks; the count catches those that only ours has.
        if (found.isEmpty() && ours.size() != keys.size())
            return at("another number of keys");
        return found;
    }
    case PLIST_ARRAY:
        // Equal sizes are established first, which keeps the index valid on both sides in the
        // loop.
        if (!ours.isArray() || ours.size() != qsizetype(plist_array_get_size(theirs)))
            return at("not the same array");
        for (uint32_t index = 0; index < plist_array_get_size(theirs); ++index) {
            const QString found = difference(plist_array_get_item(theirs, index), ours.at(index),
                                             path + QLatin1Char('/') + QString::number(index));
            if (!found.isEmpty())
                return found;
        }
        return {};
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(theirs, &length);
        const auto mine = ours.bytes(Type::String);
        return mine && sameText(*mine, text, length) ? QString() : at("another string");
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* data = plist_get_data_ptr(theirs, &length);
        const auto mine = ours.bytes(Type::Data);
        return mine && *mine == QByteArrayView(data, qsizetype(length)) ? QString() : at("other data");
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(theirs, &value);
        // An empty optional never equals a value, so a node of another type is reported as a
        // difference here, as it is for booleans and UIDs.
        return ours.integer() == value ? QString() : at("another integer");
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(theirs, &value);
        const std::optional<double> mine = ours.real();
        // Comparing bytes tells 0.0 from -0.0, which == would not; two NaNs count as equal even
        // when their bits differ.
        const bool same = mine && (std::memcmp(&*mine, &value, sizeof value) == 0 ||
                                   (std::isnan(*mine) && std::isnan(value)));
        return same ? QString() : at("another real");
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(theirs, &value);
        return ours.boolean() == (value != 0) ? QString() : at("another boolean");
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(theirs, &seconds, &microseconds);
        const std::optional<double> mine = ours.date();
        if (!mine)
            return at("not a date");
        // libplist keeps whole seconds in 32 bits.
        const bool comparable = std::isfinite(*mine) && std::fabs(*mine) < 2147483647.0;
        return !comparable || int32_t(*mine) == seconds ? QString() : at("another date");
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(theirs, &value);
        return ours.uid() == value ? QString() : at("another UID");
    }
    default:
        return at("a type of libplist's own");
    }
}

} // namespace

QString libplistDisagreement(QByteArrayView bytes, const platform::PropertyList& ours) {
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
    const platform::PropertyListTree theirs(root);
    // Where libplist reads nothing there is nothing to compare with, whatever ours made of the
    // bytes.
    if (!theirs)
        return {};
    // libplist reads XML as UTF-8 whatever its declaration says; ours decodes what it declares.
    static const QRegularExpression kOtherEncoding(
        QStringLiteral(R"(^<\?xml[^>]*encoding=["'](?!utf-8["'])[^"']*)"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps any byte to a character, so the declaration can be searched before the encoding
    // is known. "ISO-8859-1" matches and ends the comparison; "UTF-8" in either case does not.
    if (kOtherEncoding.match(QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), 200))))
            .hasMatch())
        return {};
    // Must come before the walks below, which need a root. Refusing what libplist reads is itself
    // a disagreement, told with the number of the refusal.
    if (!ours.root())
        return QStringLiteral("refused (%1) a list libplist reads").arg(int(ours.refusal()));
    if (holdsKeyWithNul(ours.root()))
        return {};
    // Children add a slash and their key or index to this path, so a mismatch in the first item of
    // "a" is reported at //a/0.
    return difference(theirs.get(), ours.root(), QStringLiteral("/"));
}

} // namespace vantle::test
