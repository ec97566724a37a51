#pragma once

#include <cmath>

namespace teplix {

// 10^n as the decoder uses it: exact table for the usual range, pow() beyond it.
inline double PowerOfTen(int n) {
    static constexpr double kPos[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    static constexpr double kNeg[] = {1e0,  1e-1, 1e-2, 1e-3, 1e-4, 1e-5,
                                      1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
    if (n >= 0 && n <= 10) return kPos[n];
    if (n < 0 && n >= -10) return kNeg[-n];
    return std::pow(10.0, n);
}

// Decimal rounding with halves rounded up (towards +infinity, also for negative x);
// n < 0 leaves x unchanged.
double RoundTo(double x, int n);

}  // namespace teplix
