#include "DMGEngine/Finder/MacRoman.h"

#include <gtest/gtest.h>

namespace vantle::finder {
namespace {

TEST(MacRomanTest, ConvertsLossily) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("background.tiff"), "background.tiff"},
        {QStringLiteral("Caf\u00e9"), "Caf\x8e"},
        {QStringLiteral("Cafe\u0301"), "Caf\x8e"}, // decomposed spelling, same bytes
        {QStringLiteral("\u03a9\u2122\u20ac\u00df\ufb01"), "\xbd\xaa\xdb\xa7\xde"},
        {QStringLiteral("\uf8ff"), "\xf0"},     // the Apple logo
        {QStringLiteral("\u0151\u0142"), "o?"}, // ő keeps its base letter, ł has none
        {QStringLiteral("A\u2713B"), "A?B"},    // one "?" per character
        {QStringLiteral("\U0001F600"), "?"},    // a surrogate pair is one character
        {QStringLiteral("\u65e5\u672c"), "??"},
        {QString(QChar(0xD800)), "?"}, // an unpaired surrogate
        {QString(), QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MacRoman::lossy(c.text).toHex(), c.bytes.toHex()) << c.text.toStdString();
}

} // namespace
} // namespace vantle::finder
