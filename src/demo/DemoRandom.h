#pragma once

#include <cstdint>

// The demo generator's own random numbers (splitmix64): the same seed gives the same
// sequence on every platform and library, which std::rand and the standard
// distributions do not promise. Not for anything that needs real randomness.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // 0 <= result < n (n > 0); the modulo bias is far below anything a demo shows.
    std::int64_t below(std::int64_t n) { return std::int64_t(next() % std::uint64_t(n)); }

    // lo <= result <= hi
    std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }

    // True with the given chance in thousandths.
    bool perMille(int chance) { return below(1000) < chance; }

private:
    std::uint64_t state_;
};
