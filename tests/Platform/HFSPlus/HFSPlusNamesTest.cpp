#include "Platform/HFSPlus/HFSPlusNames.h"

#include <QString>
#include <gtest/gtest.h>

namespace vantle::platform::hfsplus {
namespace {

TEST(HFSPlusNames, StoresNamesDecomposedAsAMacDoes) {
    const struct {
        std::u16string posix;
        std::u16string stored;
    } cases[] = {
        {u"caf\u00E9", u"cafe\u0301"},        // é composed
        {u"cafe\u0301", u"cafe\u0301"},       // é already decomposed
        {u"\u01D5", u"U\u0308\u0304"},        // Ǖ: decomposed all the way down
        {u"\uD55C", u"\u1112\u1161\u11AB"},   // Hangul syllable by formula
        {u"\u304C", u"\u304B\u3099"},         // が
        {u"a\u0301\u0327", u"a\u0327\u0301"}, // combining marks in canonical order
        {u"\u2126", u"\u2126"},               // Ω sign: U+2000-U+2FFF stay composed
        {u"\uF900", u"\uF900"},               // CJK compatibility: stays
        {u"\uFB01", u"\uFB01"},               // ﬁ: only a compatibility decomposition
        {u"\U0001F600", u"\U0001F600"},       // emoji
        {u"a:b", u"a/b"},                     // the Mac's ":" and "/" swap
    };
    for (const auto& c : cases) {
        const auto stored = HFSPlusNames::fromPosix(QString::fromStdU16String(c.posix).toUtf8());
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, c.stored) << QString::fromStdU16String(c.posix).toStdString();
    }
    EXPECT_EQ(HFSPlusNames::toPosix(u"a/b"), QByteArray("a:b"));
    EXPECT_FALSE(HFSPlusNames::fromPosix(QByteArray("bad\xFF", 4)));
}

TEST(HFSPlusNames, OrdersKeysTheWayTheFormatCompares) {
    const struct {
        std::u16string a, b;
        int caseInsensitive; // sign
        int binary;
    } cases[] = {
        {u"a", u"B", -1, 1},
        {u"ABC", u"abc", 0, -1},
        {u"a\u200Cb", u"ab", 0, 1},              // zero-width non-joiner is ignored
        {u"\u0391", u"\u03B1", 0, -1},           // Greek capital folds
        {u"\u0410", u"\u0430", 0, -1},           // Cyrillic capital folds
        {u"\u10A0", u"\u10D0", 0, -1},           // Georgian capital folds to mkhedruli
        {u"\uFF21", u"\uFF41", 0, -1},           // full-width A
        {u"\u00C6", u"\u00E6", 0, -1},           // Æ
        {u"a", u"a\u0301", -1, -1},              // a prefix sorts first
        {std::u16string(1, u'\0'), u"z", 1, -1}, // NUL sorts after everything
        {u"", u"a", -1, -1},
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(HFSPlusNames::compareCaseInsensitive(c.a, c.b)), c.caseInsensitive)
            << QString::fromStdU16String(c.a).toStdString();
        EXPECT_EQ(sign(HFSPlusNames::compareCaseInsensitive(c.b, c.a)), -c.caseInsensitive);
        EXPECT_EQ(sign(HFSPlusNames::compareBinary(c.a, c.b)), c.binary);
    }
}

} // namespace
} // namespace vantle::platform::hfsplus
