#pragma once
// The pixels of a masked fill (MaskedDraw.cpp), shared by the file built for every processor and the
// one built for AVX2 (MaskedDrawAvx2.cpp). Everything here but the few types that pass between the
// two is local to the file that includes it, so the two builds never mix.
#include <cstdint>

// ND_MASKED_PORTABLE builds the lanes every compiler has (as on ARM) also on x86, to try them there.
#if defined(__SSE2__) && !defined(ND_MASKED_PORTABLE)
#include <immintrin.h>
#define ND_MASKED_X86 1
#else
#define ND_MASKED_X86 0
#endif

namespace engine::masked {

constexpr uint32_t kOpaqueWhite = 0xffffffffu;

struct Tints {
    uint32_t shape = kOpaqueWhite, paint = kOpaqueWhite;
};

using RunFn = void (*)(uint32_t*, const uint32_t*, const uint32_t*, int, const Tints&);
using FillFn = void (*)(uint32_t*, int, uint32_t);

// The runs of one instruction set: without paint and painted, by tinted shape and textured paint;
// painted over a shape known to be opaque white (not read), by textured paint; one colour.
struct Runs {
    RunFn bare[2];
    RunFn painted[2][2];
    RunFn paintedOnWhite[2];
    FillFn fill;
};

/// The runs built for every processor (MaskedDraw.cpp) and, where built, for AVX2 (null elsewhere).
extern const Runs kBaselineRuns;
const Runs* avx2Runs();

}  // namespace engine::masked

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"  // vectors wider than the baseline's stay inside the files
#endif

// A run's table: the six runs, built for P pixels a step with the block tests TESTS, named NAME.
#define ND_MASKED_RUNS(NAME, P, TESTS)                                                                  \
    namespace {                                                                                         \
    template <bool Tinted, bool Painted, bool Textured>                                                 \
    void NAME##Run(uint32_t* d, const uint32_t* m, const uint32_t* t, int n, const ::engine::masked::Tints& k) { \
        ::engine::masked::run<P, TESTS, Tinted, Painted, Textured>(d, m, t, n, k);                      \
    }                                                                                                   \
    template <bool Textured>                                                                            \
    void NAME##OnWhite(uint32_t* d, const uint32_t*, const uint32_t* t, int n, const ::engine::masked::Tints& k) { \
        ::engine::masked::runOnWhite<P, Textured>(d, t, n, k);                                          \
    }                                                                                                   \
    void NAME##Fill(uint32_t* d, int n, uint32_t v) { ::engine::masked::fillRun(d, n, v); }              \
    }                                                                                                   \
    const ::engine::masked::Runs NAME{{NAME##Run<false, false, false>, NAME##Run<true, false, false>},   \
                                      {{NAME##Run<false, true, false>, NAME##Run<false, true, true>},   \
                                       {NAME##Run<true, true, false>, NAME##Run<true, true, true>}},    \
                                      {NAME##OnWhite<false>, NAME##OnWhite<true>},                      \
                                      NAME##Fill};

namespace engine::masked {
namespace {

#define ND_KERNEL inline __attribute__((always_inline))

// ---- the pixels ------------------------------------------------------------------------------------
//
// The sums are those of the renderer's blend equations, each product rounded to /255 the same way
// (exact up to 255 * 255), so the results are the same bits:
//
//   shape m (times its colour), paint s = texel times the paint's colour (or the colour alone),
//   cut   c = min(255, (s * m.a + m * (255 - s.a)) / 255)     (DST_ALPHA, ONE_MINUS_SRC_ALPHA over m)
//   out     = min(255, c + d * (255 - c.a) / 255)            (ONE, ONE_MINUS_SRC_ALPHA over the target)
//
// Where the paint does not reach, c is m. Three kinds of steps follow from the equations:
//   the shape transparent black: c is too, and out is d (nothing is written);
//   the shape opaque white: c = min(255, s + 255 - s.a) is opaque, so out is c whatever d was;
//   otherwise the whole equations.
// A region's shape is mostly the first two, so most of a fill reads the paint and writes the target
// without reading it.
//
// A step takes P pixels as they lie in memory and works on their bytes in two halves of 16-bit
// lanes, with no unpacking: the even bytes (red, blue) masked in place and the odd ones (green,
// alpha) shifted down. A pixel's alpha is the upper lane of its odd pair, copied to both lanes where
// a sum needs it; the results (at most 255 after the saturation) go back with a shift and an or.
// x / 255 rounded is ((x + 128) * 257) >> 16 for every x up to 255 * 255, the upper half of one
// 16-bit multiply, which equals the renderer's ((t + (t >> 8)) >> 8 with t = x + 128.

constexpr int kBlock = 8;  // pixels a block: one test of the shape for eight pixels

using BlockWords = uint32_t __attribute__((vector_size(kBlock * 4)));

ND_KERNEL uint64_t wordAt(const uint32_t* p, int i) {
    uint64_t w;
    __builtin_memcpy(&w, p + 2 * i, sizeof w);
    return w;
}

// Blocks tested four words at a time, where nothing better is known.
struct WordTests {
    static ND_KERNEL bool zero(const uint32_t* p) { return (wordAt(p, 0) | wordAt(p, 1) | wordAt(p, 2) | wordAt(p, 3)) == 0; }
    static ND_KERNEL bool white(const uint32_t* p) {
        return (wordAt(p, 0) & wordAt(p, 1) & wordAt(p, 2) & wordAt(p, 3)) == ~uint64_t(0);
    }
};

#if ND_MASKED_X86
// SSE2 is every x86-64's.
struct Sse2Tests {
    static ND_KERNEL __m128i both(const uint32_t* p, bool orElseAnd) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
        return orElseAnd ? _mm_or_si128(a, b) : _mm_and_si128(a, b);
    }
    static ND_KERNEL bool zero(const uint32_t* p) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(both(p, true), _mm_setzero_si128())) == 0xffff;
    }
    static ND_KERNEL bool white(const uint32_t* p) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(both(p, false), _mm_set1_epi32(-1))) == 0xffff;
    }
};
#if defined(__AVX2__)
struct Avx2Tests {
    static ND_KERNEL bool zero(const uint32_t* p) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        return _mm256_testz_si256(v, v);
    }
    static ND_KERNEL bool white(const uint32_t* p) {
        return _mm256_testc_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), _mm256_set1_epi32(-1));
    }
};
#endif
using BaselineTests = Sse2Tests;
#else
using BaselineTests = WordTests;
#endif

// P pixels a step: Px holds them as they lie in memory, W the same bits as 2P lanes of 16 bits.
template <int P>
struct Lanes;

template <>
struct Lanes<4> {
    using Px = uint32_t __attribute__((vector_size(16)));
    using W = uint16_t __attribute__((vector_size(16)));
    // x / 255 rounded, given t = x + 128
    static ND_KERNEL W over255(W t) {
#if ND_MASKED_X86
        return W(_mm_mulhi_epu16(__m128i(t), _mm_set1_epi16(257)));
#else
        return (t + (t >> 8)) >> 8;
#endif
    }
    static ND_KERNEL W smaller(W a, W b) {
#if ND_MASKED_X86
        return a - W(_mm_subs_epu16(__m128i(a), __m128i(b)));  // SSE2 has no unsigned 16-bit minimum
#else
        return a < b ? a : b;
#endif
    }
    // each pixel's upper odd lane (its alpha) in both its odd lanes
    static ND_KERNEL W upperOfPairs(W o) { return __builtin_shufflevector(o, o, 1, 1, 3, 3, 5, 5, 7, 7); }
};

#if ND_MASKED_X86 && defined(__AVX2__)
template <>
struct Lanes<8> {
    using Px = uint32_t __attribute__((vector_size(32)));
    using W = uint16_t __attribute__((vector_size(32)));
    static ND_KERNEL W over255(W t) { return W(_mm256_mulhi_epu16(__m256i(t), _mm256_set1_epi16(257))); }
    static ND_KERNEL W smaller(W a, W b) { return W(_mm256_min_epu16(__m256i(a), __m256i(b))); }
    static ND_KERNEL W upperOfPairs(W o) {
        return __builtin_shufflevector(o, o, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15);
    }
};
#endif

// P pixels split into their even and odd bytes.
template <int P>
struct Split {
    using L = Lanes<P>;
    using Px = typename L::Px;
    using W = typename L::W;
    W e, o;

    static ND_KERNEL Split of(Px v) {
        const W w = W(v);
        return {w & 0xff, w >> 8};
    }
    static ND_KERNEL Split load(const uint32_t* p) {
        Px v;
        __builtin_memcpy(&v, p, sizeof v);
        return of(v);
    }
    static ND_KERNEL Split splat(uint32_t px) { return of(Px{} + px); }
    // channels of at most 255 back into pixels
    ND_KERNEL void store(uint32_t* p) const {
        const Px v = Px(W(e | (o << 8)));
        __builtin_memcpy(p, &v, sizeof v);
    }
    ND_KERNEL W alphas() const { return L::upperOfPairs(o); }
};

// Each channel times the other's, rounded to /255.
template <int P>
ND_KERNEL Split<P> times(Split<P> a, Split<P> b) {
    using L = Lanes<P>;
    return {L::over255(a.e * b.e + 128), L::over255(a.o * b.o + 128)};
}

// The paint s cut into the shape m.
template <int P>
ND_KERNEL Split<P> cutOf(Split<P> m, Split<P> s) {
    using L = Lanes<P>;
    const typename L::W ma = m.alphas(), left = 255 - s.alphas();
    const typename L::W ke = m.e * left, ko = m.o * left;
    // the sum saturates as the renderer's does for sources with a channel above their alpha
    return {L::over255(L::smaller(s.e * ma, 65025 - ke) + ke + 128), L::over255(L::smaller(s.o * ma, 65025 - ko) + ko + 128)};
}

// c over the target's pixels d.
template <int P>
ND_KERNEL Split<P> overTarget(Split<P> c, Split<P> d) {
    using L = Lanes<P>;
    using W = typename L::W;
    const W left = 255 - c.alphas(), full = W{} + 255;
    return {L::smaller(c.e + L::over255(d.e * left + 128), full), L::smaller(c.o + L::over255(d.o * left + 128), full)};
}

// The paint s cut into an opaque white shape (opaque whatever the target was).
template <int P>
ND_KERNEL Split<P> cutOfWhite(Split<P> s) {
    using L = Lanes<P>;
    using W = typename L::W;
    const W left = 255 - s.alphas(), full = W{} + 255;
    return {L::smaller(s.e + left, full), L::smaller(s.o + left, full)};
}

// What a run's steps share.
template <int P>
struct RunConstants {
    Split<P> shapeTint, paintTint;
    explicit RunConstants(const Tints& t) : shapeTint(Split<P>::splat(t.shape)), paintTint(Split<P>::splat(t.paint)) {}
};

template <int P, bool Textured>
ND_KERNEL Split<P> paintOf(const uint32_t* t, const RunConstants<P>& k) {
    if constexpr (Textured) return times<P>(Split<P>::load(t), k.paintTint);
    else return k.paintTint;
}

// P pixels of the paint cut into an opaque white shape: the target is written, not read.
template <int P, bool Textured>
ND_KERNEL void stepOnWhite(uint32_t* d, const uint32_t* t, const RunConstants<P>& k) {
    cutOfWhite<P>(paintOf<P, Textured>(t, k)).store(d);
}

// One block: the target d, the shape m and the paint's texels t (none: the paint's colour alone, the
// same as texels of opaque white). Without paint (`Painted` false) the cut is the shape.
template <int P, class Tests, bool TintedShape, bool Painted, bool Textured>
ND_KERNEL void block(uint32_t* d, const uint32_t* m, const uint32_t* t, const RunConstants<P>& k) {
    if (Tests::zero(m)) return;
    if constexpr (!TintedShape) {
        if (Tests::white(m)) {
            if constexpr (Painted) {
                for (int j = 0; j < kBlock; j += P) stepOnWhite<P, Textured>(d + j, Textured ? t + j : nullptr, k);
            } else {
                const BlockWords white = BlockWords{} + kOpaqueWhite;
                __builtin_memcpy(d, &white, sizeof white);
            }
            return;
        }
    }
    for (int j = 0; j < kBlock; j += P) {
        Split<P> c = Split<P>::load(m + j);
        if constexpr (TintedShape) c = times<P>(c, k.shapeTint);
        if constexpr (Painted) c = cutOf<P>(c, paintOf<P, Textured>(t + j, k));
        overTarget<P>(c, Split<P>::load(d + j)).store(d + j);
    }
}

// A run of n pixels of a row.
template <int P, class Tests, bool TintedShape, bool Painted, bool Textured>
ND_KERNEL void run(uint32_t* d, const uint32_t* m, const uint32_t* t, int n, const Tints& tints) {
    const RunConstants<P> k(tints);
    int i = 0;
    for (; i + kBlock <= n; i += kBlock) block<P, Tests, TintedShape, Painted, Textured>(d + i, m + i, Textured ? t + i : nullptr, k);
    if (i < n) {  // the last few through a padded copy
        uint32_t dd[kBlock] = {}, mm[kBlock] = {}, tt[kBlock] = {};
        for (int j = i; j < n; ++j) {
            dd[j - i] = d[j];
            mm[j - i] = m[j];
            if constexpr (Textured) tt[j - i] = t[j];
        }
        block<P, Tests, TintedShape, Painted, Textured>(dd, mm, tt, k);
        for (int j = i; j < n; ++j) d[j] = dd[j - i];
    }
}

// Whether p starts a whole step's bytes (a store there stays inside one cache line); p is 4-aligned.
template <int P>
ND_KERNEL int toStepAlignment(const uint32_t* p) {
    const int off = int((reinterpret_cast<uintptr_t>(p) / 4) & uintptr_t(P - 1));
    return off ? P - off : P;
}

// A run of n pixels over an opaque white shape. The target is only written, so a step may be done
// twice: after the first, the steps start where the target's bytes are aligned to a step, and the
// last one ends at the run's end.
template <int P, bool Textured>
ND_KERNEL void runOnWhite(uint32_t* d, const uint32_t* t, int n, const Tints& tints) {
    const RunConstants<P> k(tints);
    if (n < P) {
        uint32_t dd[P] = {}, tt[P] = {};
        if constexpr (Textured)
            for (int j = 0; j < n; ++j) tt[j] = t[j];
        stepOnWhite<P, Textured>(dd, tt, k);
        for (int j = 0; j < n; ++j) d[j] = dd[j];
        return;
    }
    stepOnWhite<P, Textured>(d, t, k);
    int i = toStepAlignment<P>(d);
    for (; i + P <= n; i += P) stepOnWhite<P, Textured>(d + i, Textured ? t + i : nullptr, k);
    if (i < n) stepOnWhite<P, Textured>(d + n - P, Textured ? t + n - P : nullptr, k);
}

// n pixels of one colour (aligned the same way).
ND_KERNEL void fillRun(uint32_t* d, int n, uint32_t v) {
    const BlockWords same = BlockWords{} + v;
    if (n < kBlock) {
        for (int i = 0; i < n; ++i) d[i] = v;
        return;
    }
    __builtin_memcpy(d, &same, sizeof same);
    int i = toStepAlignment<kBlock>(d);
    for (; i + kBlock <= n; i += kBlock) __builtin_memcpy(d + i, &same, sizeof same);
    if (i < n) __builtin_memcpy(d + n - kBlock, &same, sizeof same);
}

}  // namespace
}  // namespace engine::masked
