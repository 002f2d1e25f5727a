/*
 * Pins the integer arithmetic the graphic geometry rests on: half-to-even rounding and truncation
 * toward zero into 32 bits, the 90 % line height, checked addition, subtraction, multiplication
 * and narrowing that throw EIntOverflow with a German user message instead of wrapping, and
 * rectangles that exclude their right and bottom edges. Each table names its rows through
 * SCOPED_TRACE, so a failure points at the row that broke.
 */
#include "graphic/GeoMath.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t i32max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t i32min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t i64max = std::numeric_limits<std::int64_t>::max();

} // namespace

TEST(GeoMath, RoundsHalvesToEvenAndTruncatesTowardsZero)
{
    // Each case gives the input, its half-to-even result and its truncated result.
    struct Case { const char *name; double value; std::int32_t halfEven; std::int32_t trunc; };
    const Case cases[] = {
        {"22.5 goes down",     22.5, 22, 22},
        {"23.5 goes up",       23.5, 24, 23},
        {"-0.5 to zero",       -0.5, 0, 0},
        {"-1.5 to -2",         -1.5, -2, -1},
        {"-2.7",               -2.7, -3, -2},
        {"ordinary",           13.4, 13, 13},
        {"199.99 (photo)",     199.99, 200, 199},
        {"just below max",     2147483646.6, i32max, 2147483646},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundHalfEven32(c.value), c.halfEven);
        EXPECT_EQ(truncChecked32(c.value), c.trunc);
    }
}

TEST(GeoMath, NinetyPercentLineHeight)
{
    struct Case { std::int32_t h; std::int32_t expected; };
    // 13.5 -> 14 (odd 13 goes up), 22.5 -> 22 (even stays), 9 * 16 / 10 = 14.4
    const Case cases[] = {{15, 14}, {25, 22}, {16, 14}, {10, 9}, {0, 0}, {5, 4}, {-15, -14}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_EQ(ninetyPercentHalfEven(c.h), c.expected);
        // The integer form must agree with rounding h × 0.9 as a double for every row, including 0
        // and the negative one.
        EXPECT_EQ(ninetyPercentHalfEven(c.h), roundHalfEven32(c.h * 0.9));
    }
}

TEST(GeoMath, OutOfRangeThrowsInsteadOfWrapping)
{
    // 2147483647.5 rounds half-to-even to 2147483648, one past the maximum.
    EXPECT_THROW(roundHalfEven32(2147483647.5), EIntOverflow);
    EXPECT_THROW(truncChecked32(2147483648.0), EIntOverflow);
    EXPECT_THROW(truncChecked32(-2147483649.0), EIntOverflow);
    // Truncating toward zero brings -2147483648.9 to the minimum itself, which still fits.
    EXPECT_EQ(truncChecked32(-2147483648.9), i32min);
    // NaN fits no integer, so it counts as out of range.
    EXPECT_THROW(truncChecked32(std::numeric_limits<double>::quiet_NaN()), EIntOverflow);
    EXPECT_THROW(truncChecked64(1e19), EIntOverflow);
    EXPECT_THROW(checkedAdd<std::int32_t>(i32max, 1), EIntOverflow);
    EXPECT_THROW(checkedSub<std::int32_t>(i32min, 1), EIntOverflow);
    // (i64max / 2 + 1) × 2 equals 2^63, one past the 64-bit maximum.
    EXPECT_THROW(checkedMul<std::int64_t>(i64max / 2 + 1, 2), EIntOverflow);
    EXPECT_THROW(narrow32(std::int64_t(i32max) + 1), EIntOverflow);
    EXPECT_EQ(narrow32(i32min), i32min);
    EXPECT_EQ(checkedAdd<std::int32_t>(i32max - 1, 1), i32max);
    try {
        narrow32(i64max);
        FAIL() << "no overflow";
    } catch (const EIntOverflow &e) {
        // The exception carries a German text meant for the user.
        EXPECT_EQ(e.userText(), u"Ganzzahlüberlauf: Die Koordinaten der Grafik sind zu groß."_s);
    }
}

TEST(GeoMath, RectanglesExcludeRightAndBottom)
{
    // fromSize takes left, top, width and height.
    const TRect64 r = TRect64::fromSize(10, 20, 30, 40);   // right 40, bottom 60
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 60);
    struct Case { const char *name; std::int64_t x, y; bool inside; };
    const Case cases[] = {
        {"top-left corner", 10, 20, true},   {"left edge", 10, 59, true},
        {"right edge", 40, 30, false},       {"bottom edge", 20, 60, false},
        {"last inner point", 39, 59, true},  {"left of it", 9, 30, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.contains(c.x, c.y), c.inside);
    }
    // The other rectangle starts at x 40, the first excluded column, so the two share no point.
    EXPECT_FALSE(r.intersects(TRect64::fromSize(40, 20, 5, 5)));   // touches the right edge
    EXPECT_TRUE(r.intersects(TRect64::fromSize(39, 59, 5, 5)));
    // grown takes off left 2 and top 2 and adds right 1 and bottom 1: {10 - 2, 20 - 2, 40 + 1, 60
    // + 1}.
    EXPECT_EQ(r.grown(2, 2, 1, 1), (TRect64{8, 18, 41, 61}));
    // Left plus width passes the 64-bit maximum, so building the rectangle throws instead of
    // wrapping.
    EXPECT_THROW(TRect64::fromSize(i64max, 0, 1, 1), EIntOverflow);
}
