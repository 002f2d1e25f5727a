#include "graphic/GeoMath.h"

#include <cfenv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

EIntOverflow::EIntOverflow()
    : EKinloreError(u"Ganzzahlüberlauf"_s)
{
}

QString EIntOverflow::userText() const
{
    return u"Ganzzahlüberlauf: Die Koordinaten der Grafik sind zu groß."_s;
}

void throwIntOverflow()
{
    throw EIntOverflow();
}

namespace {

// True when `value` (already integral) lies in T's range. The upper bound
// 2^(bits-1) is exact as a double; comparing against max() would round it up.
template<class T>
bool fits(double value)
{
    constexpr double upper = -static_cast<double>(std::numeric_limits<T>::min());
    return value >= static_cast<double>(std::numeric_limits<T>::min()) && value < upper;
}

template<class T>
T halfEven(double value)
{
    // nearbyint rounds in the current mode; the program never leaves
    // FE_TONEAREST, which breaks ties to even.
    Q_ASSERT(std::fegetround() == FE_TONEAREST);
    const double r = std::nearbyint(value);
    if (!std::isfinite(r) || !fits<T>(r))
        throwIntOverflow();
    return static_cast<T>(r);
}

template<class T>
T trunc(double value)
{
    const double r = std::trunc(value);
    if (!std::isfinite(r) || !fits<T>(r))
        throwIntOverflow();
    return static_cast<T>(r);
}

} // namespace

std::int32_t roundHalfEven32(double value) { return halfEven<std::int32_t>(value); }
std::int64_t roundHalfEven64(double value) { return halfEven<std::int64_t>(value); }
std::int32_t truncChecked32(double value) { return trunc<std::int32_t>(value); }
std::int64_t truncChecked64(double value) { return trunc<std::int64_t>(value); }

std::int32_t truncChecked32(long double value)
{
    const long double r = std::trunc(value);
    if (!std::isfinite(r) || r < -2147483648.0L || r >= 2147483648.0L)
        throwIntOverflow();
    return static_cast<std::int32_t>(r);
}

std::int32_t ninetyPercentHalfEven(std::int32_t h)
{
    const std::int64_t nine = std::int64_t(h) * 9;
    std::int64_t q = nine / 10;
    std::int64_t rem = nine % 10;
    if (rem < 0) {   // floor division, so the remainder is 0..9
        rem += 10;
        --q;
    }
    if (rem > 5 || (rem == 5 && (q & 1)))
        ++q;
    return narrow32(q);
}

std::int32_t narrow32(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throwIntOverflow();
    return static_cast<std::int32_t>(value);
}
