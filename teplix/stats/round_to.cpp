#include "teplix/stats/round_to.h"

namespace teplix {

double RoundTo(double x, int n) {
    if (x == 0 || n < 0) return x;
    const double scale = PowerOfTen(n);
    const double y = x * scale;
    const double down = std::floor(y);
    // A fractional part of at least one half means y is no integer, so its ceiling is
    // exactly down + 1. Written without a branch: the fractional part is random data.
    const double up = y - down >= 0.5 ? 1.0 : 0.0;
    return (down + up) / scale;
}

}  // namespace teplix
