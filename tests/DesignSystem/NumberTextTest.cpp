/*
 * Pins the exact strings NumberText returns for doubles: whole, fractional, rounded, truncated,
 * very large and non-finite.
 */
#include "DesignSystem/NumberText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vantle;

TEST(NumberText, FormatsWholeNumbersWithoutPointAndOthersWithOneDecimal) {
    // The last row is 2^63, one more than a signed 64-bit integer can hold, so its digits cannot
    // come from a cast to one.
    const std::pair<double, const char*> table[] = {
        {58, "58"},
        {-3, "-3"},
        {-0.0, "0"},
        {2.0, "2"},
        {12.5, "12.5"},
        {3.14159, "3.1"},
        {std::numeric_limits<double>::quiet_NaN(), "—"},
        {std::numeric_limits<double>::infinity(), "∞"},
        {-std::numeric_limits<double>::infinity(), "-∞"},
        {9223372036854775808.0, "9223372036854775808"},
    };
    for (const auto& [value, text] : table)
        EXPECT_EQ(NumberText::format(value), QString::fromUtf8(text)) << value;
}

TEST(NumberText, RoundsHalfAwayFromZeroAndDropsFractions) {
    EXPECT_EQ(NumberText::rounded(2.5), "3");
    EXPECT_EQ(NumberText::rounded(-2.5), "-3");
    EXPECT_EQ(NumberText::rounded(0.4), "0");
    EXPECT_EQ(NumberText::wholePart(640.7), "640");
    EXPECT_EQ(NumberText::wholePart(-0.5), "0");
    // 2^70 overflows even an unsigned 64-bit integer; a double holds it exactly, so 'f' with no
    // decimals spells out every digit.
    EXPECT_EQ(NumberText::wholePart(std::ldexp(1.0, 70)), QString::number(std::ldexp(1.0, 70), 'f', 0));
    EXPECT_EQ(NumberText::rounded(std::numeric_limits<double>::quiet_NaN()), "—");
}
