// Signed hours and minutes, as meter time registers and statement durations count them.
#pragma once

#include <compare>
#include <string>

namespace teplix {

struct Duration {
    int hours = 0;
    int minutes = 0;

    constexpr Duration() = default;
    constexpr Duration(int h, int m) : hours(h), minutes(m) {}

    // hours += h, minutes += m, then minutes are carried into 0..59. Inline: durations are
    // added in every hour of every statement.
    constexpr void Add(int h, int m) {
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
    void Subtract(int h, int m) { Add(-h, -m); }

    Duration& operator+=(Duration d) {
        Add(d.hours, d.minutes);
        return *this;
    }
    Duration& operator-=(Duration d) {
        Subtract(d.hours, d.minutes);
        return *this;
    }
    friend Duration operator+(Duration a, Duration b) { return a += b; }
    friend Duration operator-(Duration a, Duration b) { return a -= b; }

    // Hours, then minutes.
    friend constexpr auto operator<=>(const Duration&, const Duration&) = default;

    double FractionalHours() const { return hours + minutes / 60.0; }

    // "%d:%02d", or with hundredths "%d.%02d" where the second number is minutes*100/60
    // truncated (0:30 reads 0.50).
    std::string Text(bool hundredths = false) const;
};

}  // namespace teplix
