#include "Models/CanonicalString.h"

#include <QHashFunctions>

namespace vantle::CanonicalString {

namespace {

// Every code point below U+0300 is already in composed form and is no part of any composition,
// so texts made only of them are equivalent exactly when they are equal: the common case needs
// no normalization.
bool isTriviallyComposed(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return false;
    }
    return true;
}

bool isBlankOrTab(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

bool equal(const QString& a, const QString& b) {
    if (a == b)
        return true;
    if (isTriviallyComposed(a) && isTriviallyComposed(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool equal(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || equal(*a, *b);
}

size_t hash(const QString& text, size_t seed) {
    if (isTriviallyComposed(text))
        return qHash(text, seed);
    return qHash(text.normalized(QString::NormalizationForm_C), seed);
}

QString trimmingBlanksAndTabs(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace vantle::CanonicalString
