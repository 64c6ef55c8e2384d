#pragma once
// Every random number of the engine and the game comes from here, so that tests can seed it and a
// run can be replayed. Three independent generators, each with the behaviour of the C function it
// stands in for; each starts from a fixed seed, so an unseeded run is deterministic too.
//   - 48-bit linear congruential (drand48 family): the POSIX algorithm and constants;
//   - rand-style: values in [0, kRandMax], seeded with srand;
//   - arc4random-style: 32-bit values, an unbiased uniform helper and a buffer filler.
#include <cstddef>
#include <cstdint>

namespace engine {

class Random {
public:
    static constexpr int kRandMax = 0x7fffffff;

    // ---- drand48 family ----
    static void srand48(long seed);
    /// Non-negative, in [0, 2^31).
    static long lrand48();
    /// Signed, in [-2^31, 2^31).
    static long mrand48();
    /// In [0, 1).
    static double drand48();

    // ---- rand-style ----
    static void srand(unsigned seed);
    /// In [0, kRandMax].
    static int rand();

    // ---- arc4random-style ----
    static void seedArc4random(uint64_t seed);
    static uint32_t arc4random();
    /// Uniform in [0, upperBound) without modulo bias; 0 when upperBound < 2.
    static uint32_t arc4random_uniform(uint32_t upperBound);
    static void arc4random_buf(void* buffer, size_t size);

    // ---- helpers over the rand-style generator ----
    /// Uniform integer in [low, high] (the bounds may come in either order).
    static int between(int low, int high);
    /// In [0, 1).
    static float random0To1();

    /// Every generator back to its starting seed.
    static void resetAll();
};

}  // namespace engine
