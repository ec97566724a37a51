#include "stats/duration.h"

#include <cstdio>

namespace teplix {

void Duration::Add(int h, int m) {
    // 64-bit so that any pair of ints sums without overflow before the carry.
    long long hh = static_cast<long long>(hours) + h;
    long long mm = static_cast<long long>(minutes) + m;
    if (mm >= 60) {
        hh += mm / 60;
        mm %= 60;
    }
    if (mm < 0) {
        const long long borrow = (-mm + 59) / 60;
        mm += borrow * 60;
        hh -= borrow;
    }
    hours = static_cast<int>(hh);
    minutes = static_cast<int>(mm);
}

std::string Duration::Text(bool hundredths) const {
    char buf[32];
    if (hundredths)
        std::snprintf(buf, sizeof buf, "%d.%02d", hours, minutes * 100 / 60);
    else
        std::snprintf(buf, sizeof buf, "%d:%02d", hours, minutes);
    return buf;
}

}  // namespace teplix
