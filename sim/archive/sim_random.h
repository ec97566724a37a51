// Seeded random numbers that give the same sequence on every platform (std:: distributions are
// implementation-defined, so none are used).
#pragma once

#include <cmath>
#include <cstdint>

namespace sim {

class SimRandom {
  public:
    // Independent streams of one seed: the stream number keeps, for example, the weather the
    // same whatever the fault options draw.
    SimRandom(std::uint64_t seed, std::uint64_t stream) {
        std::uint64_t x = seed ^ (stream * 0xD1B54A32D192ED03ull);
        for (auto& word : state_) word = SplitMix(x);
    }

    std::uint64_t Next() {
        const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotl(state_[3], 45);
        return result;
    }

    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
    bool Chance(double p) { return p > 0 && Uniform() < p; }
    // Integer in [lo, hi].
    std::int64_t Between(std::int64_t lo, std::int64_t hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    double Normal() {
        const double u1 = 1.0 - Uniform();  // (0, 1]
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

  private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t SplitMix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_[4];
};

// Slowly varying noise: first-order autoregression with a stationary standard deviation.
class SlowNoise {
  public:
    SlowNoise(double correlation, double sigma) : a_(correlation), sigma_(sigma) {}
    double Step(SimRandom& random) {
        value_ = a_ * value_ + std::sqrt(1 - a_ * a_) * sigma_ * random.Normal();
        return value_;
    }
    double Value() const { return value_; }

  private:
    double a_;
    double sigma_;
    double value_ = 0;
};

}  // namespace sim
