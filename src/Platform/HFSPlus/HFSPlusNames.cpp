#include "Platform/HFSPlus/HFSPlusNames.h"

#include <QStringDecoder>
#include <algorithm>
#include <vector>

namespace vantle::platform::hfsplus::HFSPlusNames {

namespace {

#include "Platform/HFSPlus/UnicodeTables.inc"

// Hangul syllables decompose by formula rather than by table.
constexpr char32_t kHangulBase = 0xAC00, kLeadBase = 0x1100, kVowelBase = 0x1161, kTrailBase = 0x11A7;
constexpr char32_t kVowelCount = 21, kTrailCount = 28, kHangulCount = 11172;

const DecompositionEntry* findDecomposition(char32_t c) {
    auto it = std::lower_bound(std::begin(kDecompositions), std::end(kDecompositions), c,
                               [](const DecompositionEntry& e, char32_t v) { return e.codePoint < v; });
    return it != std::end(kDecompositions) && it->codePoint == c ? &*it : nullptr;
}

unsigned combiningClass(char32_t c) {
    auto it = std::lower_bound(std::begin(kCombiningClasses), std::end(kCombiningClasses), c,
                               [](const CombiningEntry& e, char32_t v) { return e.codePoint < v; });
    return it != std::end(kCombiningClasses) && it->codePoint == c ? it->combiningClass : 0;
}

char16_t fold(char16_t unit) {
    auto it = std::lower_bound(std::begin(kCaseFolding), std::end(kCaseFolding), unit,
                               [](const FoldingEntry& e, char16_t v) { return e.unit < v; });
    return it != std::end(kCaseFolding) && it->unit == unit ? it->folded : unit;
}

std::vector<char32_t> codePoints(const std::u16string& s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00));
            ++i;
        } else {
            out.push_back(u);
        }
    }
    return out;
}

void appendUnit(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(char16_t(c));
    }
}

} // namespace

std::u16string decompose(const std::u16string& name) {
    std::vector<char32_t> points;
    for (char32_t c : codePoints(name)) {
        if (c >= kHangulBase && c < kHangulBase + kHangulCount) {
            const char32_t index = c - kHangulBase;
            points.push_back(kLeadBase + index / (kVowelCount * kTrailCount));
            points.push_back(kVowelBase + (index % (kVowelCount * kTrailCount)) / kTrailCount);
            if (index % kTrailCount)
                points.push_back(kTrailBase + index % kTrailCount);
        } else if (const DecompositionEntry* entry = findDecomposition(c)) {
            points.insert(points.end(), entry->parts, entry->parts + entry->length);
        } else {
            points.push_back(c);
        }
    }
    // Canonical order: each run of combining marks sorted (stably) by combining class.
    for (size_t i = 0; i < points.size();) {
        if (combiningClass(points[i]) == 0) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < points.size() && combiningClass(points[end]) != 0)
            ++end;
        std::stable_sort(points.begin() + qsizetype(i), points.begin() + qsizetype(end),
                         [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
        i = end;
    }
    std::u16string out;
    out.reserve(points.size());
    for (char32_t c : points)
        appendUnit(out, c);
    return out;
}

std::optional<std::u16string> fromPosix(const QByteArray& posixName) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(posixName);
    if (decoder.hasError())
        return std::nullopt;
    std::u16string stored = decompose(text.toStdU16String());
    std::replace(stored.begin(), stored.end(), u':', u'/');
    return stored;
}

QByteArray toPosix(const std::u16string& storedName) {
    std::u16string shown = storedName;
    std::replace(shown.begin(), shown.end(), u'/', u':');
    return QString::fromStdU16String(shown).toUtf8();
}

int compareCaseInsensitive(const std::u16string& a, const std::u16string& b) {
    size_t i = 0, j = 0;
    while (true) {
        char16_t ca = 0, cb = 0;
        while (i < a.size() && (ca = fold(a[i++])) == 0) {
        }
        while (j < b.size() && (cb = fold(b[j++])) == 0) {
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0; // both strings ended
    }
}

int compareBinary(const std::u16string& a, const std::u16string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace vantle::platform::hfsplus::HFSPlusNames
