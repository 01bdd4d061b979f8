/*
 * Runs SnapChoice::best with a threshold of 6 over a table of candidate and target coordinates,
 * one row per test instance, and compares the optional result with the row's expected one.
 */
#include "Features/CreativeAtelier/Canvas/SnapChoice.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace vantle {
namespace {

struct Case {
    const char* name;
    std::vector<double> candidates;
    std::vector<double> targets;
    // Holds the signed offset, target minus candidate, and then the target: 97 against 100 gives
    // -3. It is nullopt when no pair lies within the threshold.
    std::optional<SnapChoice> expected;
};

class SnapChoiceTable : public ::testing::TestWithParam<Case> {};

TEST_P(SnapChoiceTable, KeepsTheEarliestOfTheClosest) {
    const Case& c = GetParam();
    EXPECT_EQ(SnapChoice::best(c.candidates, c.targets, 6), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SnapChoiceTable,
    ::testing::Values(
        Case{"exactly at the threshold", {100, 150, 200}, {106}, SnapChoice{6, 106}},
        Case{"just beyond it", {100, 150, 200}, {106.01}, std::nullopt},
        Case{"equal distances: the earlier target", {100, 150, 200}, {97, 103}, SnapChoice{-3, 97}},
        Case{"middle and maximum both 3 away: the middle", {100, 150, 200}, {153, 203}, SnapChoice{3, 153}},
        Case{"2.9 after 3 wins", {100, 150, 200}, {103, 202.9}, SnapChoice{2.9000000000000057, 202.9}},
        Case{"no targets", {100, 150, 200}, {}, std::nullopt},
        Case{"a NaN never qualifies", {NAN, 150, 200}, {NAN, 152}, SnapChoice{2, 152}}));

} // namespace
} // namespace vantle
