/*
 * Three independent pseudo-random sequences live in one process-wide state behind a single mutex:
 * a 48-bit linear congruential one, a 64-bit one and splitmix64, which drives the arc4 calls.
 * Public calls take the lock, then use file-local helpers that advance the state without locking.
 * The same seed and order of calls repeat the same results, and seeding one sequence leaves the
 * others alone.
 */
#include "engine/core/Random.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace engine {

namespace {

constexpr uint64_t kMask48 = (uint64_t(1) << 48) - 1;
constexpr uint64_t kLcgA = 0x5DEECE66Dull;
constexpr uint64_t kLcgC = 0xB;
constexpr uint64_t kDefault48 = 0x1234ABCD330Eull;
constexpr uint64_t kDefaultRand = 1;
constexpr uint64_t kDefaultArc4 = 0x6e75727365ull;

struct State {
    std::mutex mutex;
    uint64_t x48 = kDefault48;
    uint64_t randState = kDefaultRand;
    uint64_t arc4 = kDefaultArc4;
};

State& state() {
    static State s;
    return s;
}

uint64_t step48(State& s) {
    // The product may wrap at 64 bits; the low 48 bits kept here are still exact.
    s.x48 = (kLcgA * s.x48 + kLcgC) & kMask48;
    return s.x48;
}

// splitmix64: a fast, well-mixed 64-bit sequence.
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t arc4Locked(State& s) { return static_cast<uint32_t>(splitmix(s.arc4) >> 32); }

int randLocked(State& s) {
    // 64-bit LCG (Knuth's constants); the high bits are the good ones.
    s.randState = s.randState * 6364136223846793005ull + 1442695040888963407ull;
    // Keeps the top 31 bits, so the result is never negative.
    return static_cast<int>(s.randState >> 33);
}

}  // namespace

void Random::srand48(long seed) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Only the seed's low 32 bits count: seed 1 gives the state 0x1330E.
    s.x48 = ((static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330E) & kMask48;
}

long Random::lrand48() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<long>(step48(s) >> 17);
}

long Random::mrand48() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(step48(s) >> 16)));
}

double Random::drand48() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<double>(step48(s)) / static_cast<double>(uint64_t(1) << 48);
}

void Random::srand(unsigned seed) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.randState = seed;
}

int Random::rand() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return randLocked(s);
}

void Random::seedArc4random(uint64_t seed) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.arc4 = seed;
}

uint32_t Random::arc4random() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return arc4Locked(s);
}

uint32_t Random::arc4random_uniform(uint32_t upperBound) {
    // Covers zero, which would otherwise divide by zero below, and uses up no draw.
    if (upperBound < 2) return 0;
    // Reject the low values that would make some results more likely than others.
    uint32_t min = static_cast<uint32_t>(-upperBound) % upperBound;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (;;) {
        uint32_t r = arc4Locked(s);
        // For a bound of 6, min is 2^32 mod 6 = 4: draws 0 to 3 are repeated, and the values left
        // divide evenly by 6.
        if (r >= min) return r % upperBound;
    }
}

void Random::arc4random_buf(void* buffer, size_t size) {
    auto* out = static_cast<uint8_t*>(buffer);
    auto& s = state();
    std::lock_guard lock(s.mutex);
    while (size > 0) {
        uint32_t r = arc4Locked(s);
        // A tail shorter than four bytes still costs a whole draw: 5 bytes take two.
        size_t n = size < 4 ? size : 4;
        std::memcpy(out, &r, n);
        out += n;
        size -= n;
    }
}

int Random::between(int low, int high) {
    if (low > high) std::swap(low, high);
    // Widened first, since the full int range spans 2^32 values. between(5, 3) swaps to 3 and 5,
    // span 3, so r % 3 adds 0 to 2.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Two draws give 62 bits, plenty for any int span with negligible bias.
    uint64_t r = (static_cast<uint64_t>(randLocked(s)) << 31) | static_cast<uint64_t>(randLocked(s));
    return static_cast<int>(low + static_cast<int64_t>(r % span));
}

float Random::random0To1() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // 24 bits fit a float exactly, so the result stays below 1.
    float f = static_cast<float>(randLocked(s) >> 7) / static_cast<float>(1 << 24);
    return f;
}

void Random::resetAll() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.x48 = kDefault48;
    s.randState = kDefaultRand;
    s.arc4 = kDefaultArc4;
}

}  // namespace engine
