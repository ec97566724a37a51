#pragma once

namespace teplix {

// 10^n as the decoder uses it: exact table for the usual range, pow() beyond it.
double PowerOfTen(int n);

// Decimal rounding with halves rounded up (towards +infinity, also for negative x);
// n < 0 leaves x unchanged.
double RoundTo(double x, int n);

}  // namespace teplix
