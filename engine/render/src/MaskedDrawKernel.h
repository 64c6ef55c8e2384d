#pragma once
// The pixels of a masked fill (MaskedDraw.cpp), shared by the file built for every processor and the
// one built for AVX2 (MaskedDrawAvx2.cpp). Everything here but the few types that pass between the
// two is local to the file that includes it, so the two builds never mix.
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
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
        ::engine::masked::run<P, TESTS, false, true, Textured, true>(d, nullptr, t, n, k);              \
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
// A 16-bit lane a channel, a few pixels a step. The sums are those of the renderer's blend equations,
// each product rounded to /255 the same way (exact up to 255 * 255), so the results are the same bits:
//
//   shape m (times its colour), paint s = texel times the paint's colour (or the colour alone),
//   cut   c = min(255, (s * m.a + m * (255 - s.a)) / 255)     (DST_ALPHA, ONE_MINUS_SRC_ALPHA over m)
//   out     = min(255, c + d * (255 - c.a) / 255)            (ONE, ONE_MINUS_SRC_ALPHA over the target)
//
// Where the paint does not reach, c is m. Three kinds of steps follow from the equations:
//   the shape transparent black: c is too, and out is d (nothing is written);
//   the shape opaque white: c = min(255, s + 255 - s.a) is opaque, so out is c whatever d was;
//   otherwise the whole equations.
// A region's shape is mostly the first two, so most of a fill reads the shape and the paint and
// writes the target without reading it.

constexpr int kBlock = 8;  // pixels a block: one test of the shape (and the paint) for eight pixels

using Lanes2 = uint16_t __attribute__((vector_size(16)));  // two pixels
using Bytes2 = uint8_t __attribute__((vector_size(8)));
using Lanes4 = uint16_t __attribute__((vector_size(32)));  // four pixels
using Bytes4 = uint8_t __attribute__((vector_size(16)));
using BlockWords = uint32_t __attribute__((vector_size(kBlock * 4)));

// What one instruction set does: P pixels a step of the equations, and the tests of a block.
template <int P>
struct VectorsOf;
template <>
struct VectorsOf<2> {
    using Lanes = Lanes2;
    using Bytes = Bytes2;
};
template <>
struct VectorsOf<4> {
    using Lanes = Lanes4;
    using Bytes = Bytes4;
};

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

#if defined(__x86_64__)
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

template <int P>
struct V {
    using Lanes = typename VectorsOf<P>::Lanes;
    using Bytes = typename VectorsOf<P>::Bytes;

    static ND_KERNEL Lanes load(const uint32_t* p) {
        Bytes b;
        __builtin_memcpy(&b, p, sizeof b);
        return __builtin_convertvector(b, Lanes);
    }
    static ND_KERNEL void store(uint32_t* p, Lanes v) {
        const Bytes b = __builtin_convertvector(v, Bytes);
        __builtin_memcpy(p, &b, sizeof b);
    }
    static ND_KERNEL Lanes splat(uint32_t px) {
        uint32_t same[P];
        for (int i = 0; i < P; ++i) same[i] = px;
        return load(same);
    }
    static ND_KERNEL Lanes div255(Lanes x) {
        x += 128;
        return (x + (x >> 8)) >> 8;
    }
    static ND_KERNEL Lanes smaller(Lanes a, Lanes b) { return a < b ? a : b; }
    static ND_KERNEL Lanes alphas(Lanes v) {
        if constexpr (P == 2) return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
        else return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    }
};


// What a run's blocks share.
template <int P>
struct RunConstants {
    using Lanes = typename V<P>::Lanes;
    Lanes shapeTint, paintTint;
    BlockWords onWhite;
};

// The paint s cut into the shape m.
template <int P>
ND_KERNEL typename V<P>::Lanes cutOf(typename V<P>::Lanes m, typename V<P>::Lanes s) {
    using W = V<P>;
    const typename W::Lanes kept = m * (255 - W::alphas(s));
    // the sum saturates as the renderer's does for sources with a channel above their alpha
    return W::div255(W::smaller(s * W::alphas(m), 65025 - kept) + kept);
}

template <int P, bool Textured>
ND_KERNEL typename V<P>::Lanes paintOf(const uint32_t* t, const RunConstants<P>& k) {
    using W = V<P>;
    if constexpr (Textured) return W::div255(W::load(t) * k.paintTint);
    else return k.paintTint;
}

// One block: the target d, the shape m and the paint's texels t (none: the paint's colour alone, the
// same as texels of opaque white). Without paint (`Painted` false) the cut is the shape.
// With `ShapeWhite` the shape is known to be opaque white and is not read.
template <int P, class Tests, bool TintedShape, bool Painted, bool Textured, bool ShapeWhite>
ND_KERNEL void block(uint32_t* d, const uint32_t* m, const uint32_t* t, const RunConstants<P>& k) {
    using W = V<P>;
    using Lanes = typename W::Lanes;
    const Lanes opaque = Lanes{} + 255;
    if (!ShapeWhite && Tests::zero(m)) return;
    if constexpr (!TintedShape) {
        if (ShapeWhite || Tests::white(m)) {
            if (!Painted || !Textured || Tests::white(t)) {
                __builtin_memcpy(d, &k.onWhite, sizeof k.onWhite);
            } else {
                for (int j = 0; j < kBlock; j += P) {
                    const Lanes s = paintOf<P, Textured>(t + j, k);
                    W::store(d + j, W::smaller(s + (255 - W::alphas(s)), opaque));
                }
            }
            return;
        }
    }
    for (int j = 0; j < kBlock; j += P) {
        Lanes c = W::load(m + j);
        if constexpr (TintedShape) c = W::div255(c * k.shapeTint);
        if constexpr (Painted) c = cutOf<P>(c, paintOf<P, Textured>(t + j, k));
        W::store(d + j, W::smaller(c + W::div255(W::load(d + j) * (255 - W::alphas(c))), opaque));
    }
}

// A run of n pixels of a row.
template <int P, class Tests, bool TintedShape, bool Painted, bool Textured, bool ShapeWhite = false>
ND_KERNEL void run(uint32_t* d, const uint32_t* m, const uint32_t* t, int n, const Tints& tints) {
    using W = V<P>;
    RunConstants<P> k;
    k.shapeTint = W::splat(tints.shape);
    k.paintTint = W::splat(tints.paint);
    // where the shape and the paint's texels are opaque white, the cut is one colour
    uint32_t onWhite[P], white[P];
    for (uint32_t& px : white) px = kOpaqueWhite;
    W::store(onWhite, Painted ? cutOf<P>(W::load(white), paintOf<P, Textured>(white, k)) : W::load(white));
    k.onWhite = BlockWords{} + onWhite[0];
    int i = 0;
    for (; i + kBlock <= n; i += kBlock)
        block<P, Tests, TintedShape, Painted, Textured, ShapeWhite>(d + i, ShapeWhite ? nullptr : m + i, Textured ? t + i : nullptr, k);
    if (i < n) {  // the last few through a padded copy
        uint32_t dd[kBlock] = {}, mm[kBlock] = {}, tt[kBlock] = {};
        for (int j = i; j < n; ++j) {
            dd[j - i] = d[j];
            mm[j - i] = ShapeWhite ? kOpaqueWhite : m[j];
            if constexpr (Textured) tt[j - i] = t[j];
        }
        block<P, Tests, TintedShape, Painted, Textured, ShapeWhite>(dd, mm, tt, k);
        for (int j = i; j < n; ++j) d[j] = dd[j - i];
    }
}

// n pixels of one colour.
ND_KERNEL void fillRun(uint32_t* d, int n, uint32_t v) {
    const BlockWords same = BlockWords{} + v;
    int i = 0;
    for (; i + kBlock <= n; i += kBlock) __builtin_memcpy(d + i, &same, sizeof same);
    for (; i < n; ++i) d[i] = v;
}

}  // namespace
}  // namespace engine::masked
