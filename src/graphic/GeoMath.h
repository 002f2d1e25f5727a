#pragma once
// Coordinate arithmetic of the ancestor graphic. Model geometry never uses
// qRound, QPointF::toPoint or QRect: Qt rounds halves away from zero
// (22.5 -> 23) where the graphic wants the even neighbour (22), and
// QRect::right() is left + width - 1 where the graphic's right edge is
// left + width with right/bottom-exclusive hit tests.
//
// Every operation that could leave its integer range throws EIntOverflow
// instead of wrapping or invoking undefined behaviour; the graphic's
// layout and painting end there with that message.
#include "base/KinloreError.h"

#include <QString>

#include <cstdint>

class EIntOverflow : public EKinloreError
{
public:
    EIntOverflow();
    QString userText() const override;
};

// Rounds to the nearest integer, halves to the even neighbour
// (22.5 -> 22, 23.5 -> 24, -0.5 -> 0). Throws for NaN and out-of-range values.
std::int32_t roundHalfEven32(double value);
std::int64_t roundHalfEven64(double value);
// Truncates towards zero (Delphi's Trunc). Throws for NaN and out-of-range values.
std::int32_t truncChecked32(double value);
std::int64_t truncChecked64(double value);
// The same for a quotient computed in extended precision: FotoHoehe / r
// with r = 4 / 10 held as a double is 199.99999999999998889 in extended
// precision and 200.0 once rounded to a double; the graphic wants 199.
std::int32_t truncChecked32(long double value);
// round(9 * h / 10) with halves to the even neighbour, in integers: the
// standard line height of a font whose "A" is h high (15 -> 14, 25 -> 22).
std::int32_t ninetyPercentHalfEven(std::int32_t h);

[[noreturn]] void throwIntOverflow();

template<class T>
T checkedAdd(T a, T b)
{
    T r;
    if (__builtin_add_overflow(a, b, &r))
        throwIntOverflow();
    return r;
}
template<class T>
T checkedSub(T a, T b)
{
    T r;
    if (__builtin_sub_overflow(a, b, &r))
        throwIntOverflow();
    return r;
}
template<class T>
T checkedMul(T a, T b)
{
    T r;
    if (__builtin_mul_overflow(a, b, &r))
        throwIntOverflow();
    return r;
}
std::int32_t narrow32(std::int64_t value);

// A rectangle with exclusive right and bottom edges: it holds (x, y) when
// left <= x < right and top <= y < bottom. Empty when right <= left or
// bottom <= top.
struct TRect64
{
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    static TRect64 fromSize(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height)
    {
        return {left, top, checkedAdd(left, width), checkedAdd(top, height)};
    }
    std::int64_t width() const { return right - left; }
    std::int64_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(std::int64_t x, std::int64_t y) const { return left <= x && x < right && top <= y && y < bottom; }
    // Overlap of a non-empty area; touching edges do not intersect.
    bool intersects(const TRect64 &o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    TRect64 grown(std::int64_t dl, std::int64_t dt, std::int64_t dr, std::int64_t db) const
    {
        return {checkedSub(left, dl), checkedSub(top, dt), checkedAdd(right, dr), checkedAdd(bottom, db)};
    }
    TRect64 grown(std::int64_t d) const { return grown(d, d, d, d); }
    // The smallest rectangle holding both (an empty one counts as a point set).
    TRect64 united(const TRect64 &o) const
    {
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    bool operator==(const TRect64 &) const = default;
};
