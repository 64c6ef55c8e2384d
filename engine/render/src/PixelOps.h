#pragma once
// The renderer's pixel arithmetic on premultiplied RGBA8888 words (red in the low byte): one pixel at a
// time, and over runs of pixels four at a time with SSE2 where the compiler targets it. Both ways give
// the same bits: every channel is worked in 16-bit lanes with the same products and the same rounding,
// so a run kernel may stand in for the one-pixel formula anywhere. Elsewhere (ARM, or with
// ND_PIXELS_PORTABLE defined) the run kernels loop over the one-pixel formulas.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#if (defined(__SSE2__) || defined(_M_X64)) && !defined(ND_PIXELS_PORTABLE)
#include <emmintrin.h>
#define ND_PIXELS_SSE2 1
// 256-bit vectors on the x86 processors that have them, chosen while running
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ND_PIXELS_AVX2 1
#define ND_AVX2 __attribute__((target("avx2")))
// and 512-bit ones (with byte and word lanes) on those that have them
#define ND_PIXELS_AVX512 1
#define ND_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))
#endif
#endif

namespace engine::pixels {

// What the processor has, found once as the library loads (a kernel asked for before then takes the
// narrower vectors, which give the same pixels): a load and a test at each run, no guard.
#ifdef ND_PIXELS_AVX2
inline const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif
#ifdef ND_PIXELS_AVX512
inline const bool kHasAvx512 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") &&
                                                          __builtin_cpu_supports("avx512f") &&
                                                          __builtin_cpu_supports("avx512bw"));
#endif

/// Whether the run kernels may use 256-bit vectors where the processor has them (the pixels are the
/// same either way; off leaves them to the 128-bit ones, for checking those).
inline bool wideVectorsAllowed = true;
inline bool wideVectors() {
#ifdef ND_PIXELS_AVX2
    return kHasAvx2 && wideVectorsAllowed;
#else
    return false;
#endif
}
/// Whether the widest of them (512 bits) may be used where the processor has them; off leaves the
/// wide runs to 256 bits.
inline bool widestVectorsAllowed = true;
inline bool widestVectors() {
#ifdef ND_PIXELS_AVX512
    return kHasAvx512 && widestVectorsAllowed && wideVectorsAllowed;
#else
    return false;
#endif
}

// x / 255, rounded; exact for 0 <= x <= 255 * 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
inline uint32_t div255sat(uint32_t x) { return x >= 255u * 255u ? 255u : div255(x); }

inline uint32_t ch(uint32_t p, int c) { return (p >> (8 * c)) & 0xffu; }
inline uint32_t alphaOf(uint32_t p) { return p >> 24; }

/// Texel times colour, channel by channel.
inline uint32_t modulate(uint32_t t, uint32_t c) {
    return div255(ch(t, 0) * ch(c, 0)) | div255(ch(t, 1) * ch(c, 1)) << 8 | div255(ch(t, 2) * ch(c, 2)) << 16 |
           div255(ch(t, 3) * ch(c, 3)) << 24;
}

inline uint32_t greyOf(uint32_t p) {
    uint32_t l = (ch(p, 0) * 77 + ch(p, 1) * 150 + ch(p, 2) * 29 + 128) >> 8;
    return l | l << 8 | l << 16 | (p & 0xff000000u);
}

// Two channels at a time in one 32-bit word (R and B, then G and A): every channel times its own
// factor, rounded like div255. Each 16-bit lane holds at most 255 * 255 + 255, so lanes never carry.
constexpr uint32_t kLanes = 0x00ff00ffu;
inline uint32_t lanesDiv255(uint32_t rb, uint32_t ag) {
    rb += 0x00800080u;
    ag += 0x00800080u;
    rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    ag = (ag + ((ag >> 8) & kLanes)) & ~kLanes;
    return rb | ag;
}
inline uint32_t scale(uint32_t p, uint32_t f) { return lanesDiv255((p & kLanes) * f, ((p >> 8) & kLanes) * f); }
inline uint32_t addSaturate(uint32_t a, uint32_t b) {
    uint32_t rb = (a & kLanes) + (b & kLanes);
    uint32_t ag = ((a >> 8) & kLanes) + ((b >> 8) & kLanes);
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & kLanes) | (ag & kLanes) << 8;
}

/// Source over a premultiplied destination: s + d * (1 - sa).
inline uint32_t overPremultiplied(uint32_t s, uint32_t d) {
    const uint32_t sa = alphaOf(s);
    if (sa == 255) return s;
    return addSaturate(s, scale(d, 255 - sa));
}
/// A straight source over the destination: s * sa + d * (1 - sa).
inline uint32_t overStraight(uint32_t s, uint32_t d) {
    const uint32_t sa = alphaOf(s), ia = 255 - sa;
    return lanesDiv255((s & kLanes) * sa + (d & kLanes) * ia, ((s >> 8) & kLanes) * sa + ((d >> 8) & kLanes) * ia);
}
/// The destination cut by the source's alpha: d * (1 - sa).
inline uint32_t erased(uint32_t s, uint32_t d) { return scale(d, 255 - alphaOf(s)); }

// Linear blend of two pixels, f in 0..256 (weight of q), channels rounded:
// (p * (256 - f) + q * f + 128) >> 8 each.
inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t f) {
    if (p == q) return p;
    uint32_t g = 256 - f;
    uint32_t rb = ((p & kLanes) * g + (q & kLanes) * f + 0x00800080u) >> 8;
    uint32_t ag = ((p >> 8) & kLanes) * g + ((q >> 8) & kLanes) * f + 0x00800080u;
    return (rb & kLanes) | (ag & ~kLanes);
}

/// The bilinear sample at 16.16 texel coordinates (s, t) whose four texels all lie inside the picture
/// (`px` rows of `w` texels).
inline uint32_t bilinearInside(const uint32_t* px, int w, int64_t s, int64_t t) {
    s -= 32768;
    t -= 32768;
    const size_t x0 = size_t(s >> 16), y0 = size_t(t >> 16);
    const uint32_t fx = uint32_t((s >> 8) & 0xff), fy = uint32_t((t >> 8) & 0xff);
    const uint32_t* r0 = px + y0 * size_t(w) + x0;
    const uint32_t* r1 = r0 + w;
    return lerp(lerp(r0[0], r0[1], fx), lerp(r1[0], r1[1], fx), fy);
}

#ifdef ND_PIXELS_SSE2
namespace sse2 {
inline __m128i load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i load2(const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// div255 in every 16-bit lane (each at most 255 * 255)
inline __m128i div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// 255 minus the alpha of each of the two pixels held in 16-bit lanes, in all four of its lanes
inline __m128i inverseAlphas(__m128i p16) {
    return _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, 0xff), 0xff));
}
// v, v + d, v + 2d, v + 3d (wrapping past the run's end is harmless: those lanes go unused)
inline __m128i steps(int32_t v, int32_t d) {
    const uint32_t u = uint32_t(v), e = uint32_t(d);
    return _mm_set_epi32(int32_t(u + 3 * e), int32_t(u + 2 * e), int32_t(u + e), int32_t(u));
}
inline bool allZero(__m128i s) { return _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xffff; }
inline bool allOpaque(__m128i s) {
    const __m128i a = _mm_set1_epi32(int(0xff000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, a), a)) == 0xffff;
}
// (p * (256 - f) + q * f + 128) >> 8 in every 16-bit lane, as ((p << 8) + (q - p) * f + 128) >> 8: the
// same number, below 2^16, so working it modulo 2^16 (one product) gives it exactly
inline __m128i lerp(__m128i p, __m128i q, __m128i f) {
    const __m128i t = _mm_add_epi16(_mm_slli_epi16(p, 8), _mm_mullo_epi16(_mm_sub_epi16(q, p), f));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(128)), 8);
}
// Four pixels' weights (32-bit lanes, 0..255) as [w0 x4, w1 x4] and [w2 x4, w3 x4] in 16-bit lanes.
inline void spread(__m128i w32, __m128i& w01, __m128i& w23) {
    const __m128i w16 = _mm_packs_epi32(w32, w32);
    const __m128i e = _mm_unpacklo_epi16(w16, w16);
    w01 = _mm_unpacklo_epi32(e, e);
    w23 = _mm_unpackhi_epi32(e, e);
}
// Two bilinear samples whose top-left texels are at a and b, each pixel's four channels in 16-bit lanes.
inline __m128i bilinearPair(const uint32_t* a, const uint32_t* b, int w, __m128i fx, __m128i fy) {
    const __m128i z = _mm_setzero_si128();
    // each row's texels of both pixels [a0 a1 b0 b1], ordered [a0 b0 | a1 b1]: left ones low, right ones high
    const __m128i top = _mm_shuffle_epi32(_mm_unpacklo_epi64(load2(a), load2(b)), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i bottom = _mm_shuffle_epi32(_mm_unpacklo_epi64(load2(a + w), load2(b + w)), _MM_SHUFFLE(3, 1, 2, 0));
    if (allZero(_mm_or_si128(top, bottom))) return z;  // nothing but transparent texels
    const __m128i ht = lerp(_mm_unpacklo_epi8(top, z), _mm_unpackhi_epi8(top, z), fx);
    const __m128i hb = lerp(_mm_unpacklo_epi8(bottom, z), _mm_unpackhi_epi8(bottom, z), fx);
    return lerp(ht, hb, fy);
}
// four premultiplied pixels over four
inline __m128i overPremultiplied(__m128i s, __m128i d) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), inverseAlphas(_mm_unpacklo_epi8(s, z))));
    const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), inverseAlphas(_mm_unpackhi_epi8(s, z))));
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}
}  // namespace sse2
#endif

#ifdef ND_PIXELS_AVX2
// The same arithmetic as the 128-bit kernels, eight pixels to a register (four in each 128-bit half).
namespace avx2 {
// div255 in every 16-bit lane (each at most 255 * 255): (x + 128 + ((x + 128) >> 8)) >> 8 is
// ((x + 128) * 257) >> 16 for every such x, one high product
ND_AVX2 inline __m256i div255(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
// 255 minus the alpha of each pixel in the four 16-bit lanes of its channels, for the pixels that
// unpacklo (first) and unpackhi (second) put in 16-bit lanes: picked from the complemented pixels
ND_AVX2 inline __m256i inverseAlphasLo(__m256i inverted) {
    const __m256i pick = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3, -1,
                                          3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    return _mm256_shuffle_epi8(inverted, pick);
}
ND_AVX2 inline __m256i inverseAlphasHi(__m256i inverted) {
    const __m256i pick = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11,
                                          -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    return _mm256_shuffle_epi8(inverted, pick);
}
ND_AVX2 inline __m256i over(__m256i s, __m256i d) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i inverted = _mm256_xor_si256(s, _mm256_set1_epi32(-1));
    const __m256i lo = div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), inverseAlphasLo(inverted)));
    const __m256i hi = div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), inverseAlphasHi(inverted)));
    return _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi));
}
ND_AVX2 inline bool allOpaque(__m256i s) {
    const __m256i a = _mm256_set1_epi32(int(0xff000000u));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, a), a)) == -1;
}
ND_AVX2 inline __m256i load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
ND_AVX2 inline void store(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Eight premultiplied pixels over the destination's: none transparent, all opaque or a mix.
ND_AVX2 inline void blend8(uint32_t* dst, __m256i s) {
    if (_mm256_testz_si256(s, s)) return;
    store(dst, allOpaque(s) ? s : over(s, load(dst)));
}

// Premultiplied source over the destination while eight or more pixels are left; how many were done.
ND_AVX2 inline int overPremultipliedRun(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i s0 = load(src + i), s1 = load(src + i + 8), s2 = load(src + i + 16), s3 = load(src + i + 24);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(s0, s1), _mm256_or_si256(s2, s3));
        if (_mm256_testz_si256(any, any)) continue;
        if (allOpaque(_mm256_and_si256(_mm256_and_si256(s0, s1), _mm256_and_si256(s2, s3)))) {
            store(dst + i, s0);
            store(dst + i + 8, s1);
            store(dst + i + 16, s2);
            store(dst + i + 24, s3);
            continue;
        }
        // a mix (the edge of a picture's shape): eight at a time, each eight skipped, copied or blended
        blend8(dst + i, s0);
        blend8(dst + i + 8, s1);
        blend8(dst + i + 16, s2);
        blend8(dst + i + 24, s3);
    }
    for (; i + 8 <= n; i += 8) blend8(dst + i, load(src + i));
    return i;
}

// (p * (256 - f) + q * f + 128) >> 8 in every 16-bit lane, given w = f << 7: that is
// p + (((q - p) * f + 128) >> 8) (256 p is whole 256ths), and ((q - p) * f + 128) >> 8 is the rounded
// high product (q - p) * w >> 15 (mulhrs: (x * w + 2^14) >> 15), for every p, q in 0..255, f in 0..255
ND_AVX2 inline __m256i lerp(__m256i p, __m256i q, __m256i w) {
    return _mm256_add_epi16(p, _mm256_mulhrs_epi16(_mm256_sub_epi16(q, p), w));
}
// weights f (0..255, in bits 8..15 of 32-bit lanes of 16.16 coordinates) as f << 7 in bits 0..15
ND_AVX2 inline __m128i weights7(__m128i s) { return _mm_and_si128(_mm_srli_epi32(s, 1), _mm_set1_epi32(0x7f80)); }
ND_AVX2 inline __m256i weights7(__m256i s) {
    return _mm256_and_si256(_mm256_srli_epi32(s, 1), _mm256_set1_epi32(0x7f80));
}
// four pixels' weights (32-bit lanes, 0..32767) as [w0 x4, w1 x4 | w2 x4, w3 x4] in 16-bit lanes
ND_AVX2 inline __m256i spread(__m128i w32) {
    const __m128i w16 = _mm_packs_epi32(w32, w32);
    const __m128i e = _mm_unpacklo_epi16(w16, w16);
    return _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(e), _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
}
// the texel pairs (a texel and its right neighbour) at four offsets: [0, 1 | 2, 3]
ND_AVX2 inline __m256i pairs(const uint32_t* px, const int32_t* at) {
    const __m128i lo = _mm_unpacklo_epi64(sse2::load2(px + at[0]), sse2::load2(px + at[1]));
    const __m128i hi = _mm_unpacklo_epi64(sse2::load2(px + at[2]), sse2::load2(px + at[3]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
// Four bilinear samples, [0, 1 | 2, 3] with each pixel's channels in 16-bit lanes.
ND_AVX2 inline __m256i bilinear4(const uint32_t* px, int w, const int32_t* at, __m256i fx, __m256i fy) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i top = _mm256_shuffle_epi32(pairs(px, at), _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i bottom = _mm256_shuffle_epi32(pairs(px + w, at), _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i any = _mm256_or_si256(top, bottom);
    if (_mm256_testz_si256(any, any)) return z;
    const __m256i ht = lerp(_mm256_unpacklo_epi8(top, z), _mm256_unpackhi_epi8(top, z), fx);
    const __m256i hb = lerp(_mm256_unpacklo_epi8(bottom, z), _mm256_unpackhi_epi8(bottom, z), fx);
    return lerp(ht, hb, fy);
}
// Bilinear samples eight at a time while eight or more are left (coordinates as in the 128-bit run,
// less half a texel); how many were done.
ND_AVX2 inline int bilinearInsideRun(uint32_t* out, int n, const uint32_t* px, int w, int32_t s0, int32_t t0,
                                     int32_t ds, int32_t dt) {
    __m128i S = sse2::steps(s0, ds), T = sse2::steps(t0, dt);
    const __m128i S4 = _mm_set1_epi32(int32_t(uint32_t(ds) * 4u)), T4 = _mm_set1_epi32(int32_t(uint32_t(dt) * 4u));
    const __m128i width = _mm_set1_epi32(w);
    alignas(16) int32_t at[8];
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i S2 = _mm_add_epi32(S, S4), T2 = _mm_add_epi32(T, T4);
        _mm_store_si128(reinterpret_cast<__m128i*>(at),
                        _mm_add_epi32(_mm_madd_epi16(_mm_srli_epi32(T, 16), width), _mm_srli_epi32(S, 16)));
        _mm_store_si128(reinterpret_cast<__m128i*>(at + 4),
                        _mm_add_epi32(_mm_madd_epi16(_mm_srli_epi32(T2, 16), width), _mm_srli_epi32(S2, 16)));
        const __m256i a = bilinear4(px, w, at, spread(weights7(S)), spread(weights7(T)));
        const __m256i b = bilinear4(px, w, at + 4, spread(weights7(S2)), spread(weights7(T2)));
        // packed: [a0 a1 b0 b1 | a2 a3 b2 b3]; in order: a0..a3, b0..b3
        store(out + i, _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), _MM_SHUFFLE(3, 1, 2, 0)));
        S = _mm_add_epi32(S2, S4);
        T = _mm_add_epi32(T2, T4);
    }
    return i;
}
// The horizontal halves of eight samples at coordinates S (less half a texel) along a texel row of
// w >= 8 texels, whose texels and right neighbours lie within eight texels from the first one: one
// load, the texels picked out of it (the row's last eight where the first pixel's would pass its end;
// they hold the rest too, and pixels past a run pick any of them).
ND_AVX2 inline __m256i eightAlongRow(const uint32_t* row, int w, __m256i S) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i at = _mm256_srai_epi32(S, 16);
    const int first = std::min(_mm_cvtsi128_si32(_mm256_castsi256_si128(at)), w - 8);
    const __m256i texels = load(row + first);
    const __m256i rel = _mm256_sub_epi32(at, _mm256_set1_epi32(first));
    const __m256i left = _mm256_permutevar8x32_epi32(texels, rel);
    const __m256i right = _mm256_permutevar8x32_epi32(texels, _mm256_add_epi32(rel, _mm256_set1_epi32(1)));
    // each pixel's weight in the four lanes of its channels: [0, 1 | 4, 5] and [2, 3 | 6, 7]
    const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1, 4,
                                              5, 4, 5, 4, 5, 4, 5);
    const __m256i spreadHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8, 9,
                                              8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    const __m256i f = weights7(S);
    const __m256i lo = lerp(_mm256_unpacklo_epi8(left, z), _mm256_unpacklo_epi8(right, z), _mm256_shuffle_epi8(f, spreadLo));
    const __m256i hi = lerp(_mm256_unpackhi_epi8(left, z), _mm256_unpackhi_epi8(right, z), _mm256_shuffle_epi8(f, spreadHi));
    return _mm256_packus_epi16(lo, hi);
}
// The horizontal half of bilinear samples eight at a time along one texel row of `w` texels
// (coordinates less half a texel, every texel and its right neighbour inside the row) while eight or
// more are left; how many.
ND_AVX2 inline int lerpAlongRow(uint32_t* out, int n, const uint32_t* row, int w, int32_t s0, int32_t ds) {
    const __m256i z = _mm256_setzero_si256();
    // Steps of at most 56173 (less than 6/7 of a texel): the eight pixels' texels and right neighbours
    // lie within eight texels from the first one, picked out of one load.
    if (ds >= 0 && ds <= 56173 && w >= 8) {
        __m256i S = _mm256_add_epi32(_mm256_set1_epi32(s0), _mm256_mullo_epi32(_mm256_set1_epi32(ds),
                                                                                _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        const __m256i S8 = _mm256_set1_epi32(int32_t(uint32_t(ds) * 8u));
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            store(out + i, eightAlongRow(row, w, S));
            S = _mm256_add_epi32(S, S8);
        }
        if (i < n) {
            // the last few: eight worked out, those of the run stored
            const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), m, eightAlongRow(row, w, S));
            i = n;
        }
        return i;
    }
    __m128i S = sse2::steps(s0, ds);
    const __m128i S4 = _mm_set1_epi32(int32_t(uint32_t(ds) * 4u));
    alignas(16) int32_t at[8];
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i S2 = _mm_add_epi32(S, S4);
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_srai_epi32(S, 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(at + 4), _mm_srai_epi32(S2, 16));
        // each pixel's texel and its neighbour, ordered [left 0, 1, right 0, 1 | left 2, 3, right 2, 3]
        const __m256i a = _mm256_shuffle_epi32(pairs(row, at), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i b = _mm256_shuffle_epi32(pairs(row, at + 4), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i ha = lerp(_mm256_unpacklo_epi8(a, z), _mm256_unpackhi_epi8(a, z), spread(weights7(S)));
        const __m256i hb = lerp(_mm256_unpacklo_epi8(b, z), _mm256_unpackhi_epi8(b, z), spread(weights7(S2)));
        store(out + i, _mm256_permute4x64_epi64(_mm256_packus_epi16(ha, hb), _MM_SHUFFLE(3, 1, 2, 0)));
        S = _mm_add_epi32(S2, S4);
    }
    return i;
}

// Eight pixels of p blended towards q by the weight w (in every 16-bit lane).
ND_AVX2 inline __m256i lerp8(__m256i p, __m256i q, __m256i w) {
    const __m256i z = _mm256_setzero_si256();
    return _mm256_packus_epi16(lerp(_mm256_unpacklo_epi8(p, z), _mm256_unpacklo_epi8(q, z), w),
                               lerp(_mm256_unpackhi_epi8(p, z), _mm256_unpackhi_epi8(q, z), w));
}
// The vertical half: two rows of horizontal blends by one weight f, eight at a time; how many.
ND_AVX2 inline int lerpRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t f) {
    const __m256i w = _mm256_set1_epi16(short(f << 7));
    int i = 0;
    for (; i + 8 <= n; i += 8) store(out + i, lerp8(load(a + i), load(b + i), w));
    return i;
}
// The vertical half of bilinear samples (rows a and b of horizontal blends, weight f) put straight
// over the destination as premultiplied sources, eight at a time; how many.
ND_AVX2 inline int lerpRowsOver(uint32_t* dst, const uint32_t* a, const uint32_t* b, int n, uint32_t f) {
    const __m256i w = _mm256_set1_epi16(short(f << 7));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i p = load(a + i), q = load(b + i);
        const __m256i any = _mm256_or_si256(p, q);
        if (_mm256_testz_si256(any, any)) continue;  // both transparent: so is the blend
        blend8(dst + i, lerp8(p, q, w));
    }
    if (i < n) {
        // the last few, their lanes alone loaded and stored (over leaves a pixel under a transparent
        // source as it is and puts an opaque one as it is, so it stands in for the skip and the copy)
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane);
        const auto at = [](const uint32_t* p) { return reinterpret_cast<const int*>(p); };
        const __m256i s = lerp8(_mm256_maskload_epi32(at(a + i), m), _mm256_maskload_epi32(at(b + i), m), w);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), m, over(s, _mm256_maskload_epi32(at(dst + i), m)));
        i = n;
    }
    return i;
}
}  // namespace avx2

// The same arithmetic sixteen pixels to a register (four in each 128-bit quarter, which the byte and
// word instructions work one by one as the 256-bit ones work their halves).
namespace avx512 {
ND_AVX512 inline __m512i load(const uint32_t* p) { return _mm512_loadu_si512(p); }
ND_AVX512 inline void store(uint32_t* p, __m512i v) { _mm512_storeu_si512(p, v); }
// the first n of sixteen lanes
ND_AVX512 inline __mmask16 first(int n) { return n >= 16 ? __mmask16(0xffff) : __mmask16((1u << n) - 1u); }
ND_AVX512 inline __m512i lerp(__m512i p, __m512i q, __m512i w) {
    return _mm512_add_epi16(p, _mm512_mulhrs_epi16(_mm512_sub_epi16(q, p), w));
}
ND_AVX512 inline __m512i div255(__m512i x) {
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}
ND_AVX512 inline __m512i over(__m512i s, __m512i d) {
    const __m512i z = _mm512_setzero_si512();
    const __m512i inverted = _mm512_xor_si512(s, _mm512_set1_epi32(-1));
    const __m512i pickLo = _mm512_broadcast_i32x4(_mm_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1));
    const __m512i pickHi =
        _mm512_broadcast_i32x4(_mm_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1));
    const __m512i lo = div255(_mm512_mullo_epi16(_mm512_unpacklo_epi8(d, z), _mm512_shuffle_epi8(inverted, pickLo)));
    const __m512i hi = div255(_mm512_mullo_epi16(_mm512_unpackhi_epi8(d, z), _mm512_shuffle_epi8(inverted, pickHi)));
    return _mm512_adds_epu8(s, _mm512_packus_epi16(lo, hi));
}
// Sixteen pixels of p blended towards q by the weight w (f << 7 in every 16-bit lane).
ND_AVX512 inline __m512i lerp16(__m512i p, __m512i q, __m512i w) {
    const __m512i z = _mm512_setzero_si512();
    return _mm512_packus_epi16(lerp(_mm512_unpacklo_epi8(p, z), _mm512_unpacklo_epi8(q, z), w),
                               lerp(_mm512_unpackhi_epi8(p, z), _mm512_unpackhi_epi8(q, z), w));
}
// Sixteen premultiplied pixels over the destination's: none transparent, all opaque or a mix.
ND_AVX512 inline void blend16(uint32_t* dst, __m512i s) {
    if (_mm512_test_epi32_mask(s, s) == 0) return;
    const __m512i a = _mm512_set1_epi32(int(0xff000000u));
    store(dst, _mm512_cmpeq_epi32_mask(_mm512_and_si512(s, a), a) == 0xffff ? s : over(s, load(dst)));
}
// Sixteen vertical halves (p towards q by w) put over the destination's pixels: none where p and q are
// all transparent (so is the blend), copied where they are all opaque (so is the blend).
ND_AVX512 inline void over16(uint32_t* dst, __m512i p, __m512i q, __m512i w) {
    if (_mm512_test_epi32_mask(_mm512_or_si512(p, q), _mm512_or_si512(p, q)) == 0) return;
    const __m512i opaque = _mm512_set1_epi32(int(0xff000000u));
    const __m512i s = lerp16(p, q, w);
    if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(_mm512_and_si512(p, q), opaque), opaque) == 0xffff) store(dst, s);
    else store(dst, over(s, load(dst)));
}
// The vertical half of bilinear samples put over the destination (as avx2::lerpRowsOver), all n.
ND_AVX512 inline int lerpRowsOver(uint32_t* dst, const uint32_t* a, const uint32_t* b, int n, uint32_t f) {
    const __m512i w = _mm512_set1_epi16(short(f << 7));
    int i = 0;
    for (; i + 16 <= n; i += 16) over16(dst + i, load(a + i), load(b + i), w);
    if (i < n) {
        // the last few, their lanes alone loaded and stored (over stands in for the skip and the copy)
        const __mmask16 m = first(n - i);
        const __m512i s = lerp16(_mm512_maskz_loadu_epi32(m, a + i), _mm512_maskz_loadu_epi32(m, b + i), w);
        _mm512_mask_storeu_epi32(dst + i, m, over(s, _mm512_maskz_loadu_epi32(m, dst + i)));
        i = n;
    }
    return i;
}
// The vertical half put over the destination for a row of n pixels whose first `split` take their two
// rows of horizontal blends from a and b and the rest from c and d (all four from the row's first pixel
// on, and readable over the whole row): as lerpRowsOver on each part.
ND_AVX512 inline void lerpRowsOverSplit(uint32_t* dst, const uint32_t* a, const uint32_t* b, const uint32_t* c,
                                        const uint32_t* d, int split, int n, uint32_t f) {
    const __m512i w = _mm512_set1_epi16(short(f << 7));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m512i p, q;
        if (i + 16 <= split) {
            p = load(a + i);
            q = load(b + i);
        } else if (i >= split) {
            p = load(c + i);
            q = load(d + i);
        } else {
            const __mmask16 m = first(split - i);
            p = _mm512_mask_blend_epi32(m, load(c + i), load(a + i));
            q = _mm512_mask_blend_epi32(m, load(d + i), load(b + i));
        }
        over16(dst + i, p, q, w);
    }
    if (i < n) {
        const __mmask16 m = first(n - i), left = split > i ? first(split - i) : __mmask16(0);
        const __m512i p = _mm512_mask_blend_epi32(left, _mm512_maskz_loadu_epi32(m & ~left, c + i),
                                                  _mm512_maskz_loadu_epi32(m & left, a + i));
        const __m512i q = _mm512_mask_blend_epi32(left, _mm512_maskz_loadu_epi32(m & ~left, d + i),
                                                  _mm512_maskz_loadu_epi32(m & left, b + i));
        _mm512_mask_storeu_epi32(dst + i, m, over(lerp16(p, q, w), _mm512_maskz_loadu_epi32(m, dst + i)));
    }
}
// The horizontal halves of sixteen samples at coordinates S (less half a texel) along a texel row,
// their texels and right neighbours picked out of the `span` texels from `at` (of w >= span) on: the
// row's last ones where the first pixel's would pass its end (they hold the rest too; pixels past a
// run pick any of them).
template <int Span>
ND_AVX512 inline __m512i sixteenAlongRow(const uint32_t* row, int w, __m512i S, int32_t s) {
    const __m512i z = _mm512_setzero_si512();
    const __m512i at = _mm512_srai_epi32(S, 16);
    const int from = std::min(s >> 16, w - Span);  // s: the first lane of S
    const __m512i rel = _mm512_sub_epi32(at, _mm512_set1_epi32(from));
    const __m512i next = _mm512_add_epi32(rel, _mm512_set1_epi32(1));
    __m512i left, right;
    if constexpr (Span == 16) {
        const __m512i texels = load(row + from);
        if (_mm512_test_epi32_mask(texels, texels) == 0) return z;  // transparent all along: so are the blends
        left = _mm512_permutexvar_epi32(rel, texels);
        right = _mm512_permutexvar_epi32(next, texels);
    } else {
        const __m512i t0 = load(row + from), t1 = load(row + from + 16);
        if (_mm512_test_epi32_mask(_mm512_or_si512(t0, t1), _mm512_or_si512(t0, t1)) == 0) return z;
        left = _mm512_permutex2var_epi32(t0, rel, t1);
        right = _mm512_permutex2var_epi32(t0, next, t1);
    }
    // each pixel's weight (f << 7) in the four lanes of its channels, for the unpacked low and high pairs
    const __m512i spreadLo = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m512i spreadHi =
        _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    const __m512i f = _mm512_and_si512(_mm512_srli_epi32(S, 1), _mm512_set1_epi32(0x7f80));
    const __m512i lo = lerp(_mm512_unpacklo_epi8(left, z), _mm512_unpacklo_epi8(right, z), _mm512_shuffle_epi8(f, spreadLo));
    const __m512i hi = lerp(_mm512_unpackhi_epi8(left, z), _mm512_unpackhi_epi8(right, z), _mm512_shuffle_epi8(f, spreadHi));
    return _mm512_packus_epi16(lo, hi);
}
template <int Span>
ND_AVX512 inline void alongRow(uint32_t* out, int n, const uint32_t* row, int w, int32_t s0, int32_t ds) {
    __m512i S = _mm512_add_epi32(_mm512_set1_epi32(s0),
                                 _mm512_mullo_epi32(_mm512_set1_epi32(ds), _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                                                            10, 11, 12, 13, 14, 15)));
    const __m512i S16 = _mm512_set1_epi32(int32_t(uint32_t(ds) * 16u));
    // the first lane's coordinate kept beside the vector, so that each sixteen's first texel needs no
    // move out of it
    uint32_t s = uint32_t(s0);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        store(out + i, sixteenAlongRow<Span>(row, w, S, int32_t(s)));
        S = _mm512_add_epi32(S, S16);
        s += uint32_t(ds) * 16u;
    }
    if (i < n) _mm512_mask_storeu_epi32(out + i, first(n - i), sixteenAlongRow<Span>(row, w, S, int32_t(s)));
}
// The horizontal half of bilinear samples along one texel row (as avx2::lerpAlongRow); how many were
// done: all n at steps under 14/15 of a texel (one load of sixteen texels for sixteen pixels) or under
// 29/15 (two loads), none otherwise.
ND_AVX512 inline int lerpAlongRow(uint32_t* out, int n, const uint32_t* row, int w, int32_t s0, int32_t ds) {
    if (ds >= 0 && ds <= 61166 && w >= 16) {
        alongRow<16>(out, n, row, w, s0, ds);
        return n;
    }
    if (ds >= 0 && ds <= 126702 && w >= 32) {
        alongRow<32>(out, n, row, w, s0, ds);
        return n;
    }
    return 0;
}
}  // namespace avx512
#endif

/// dst = s + d * (1 - sa) over n pixels; transparent sources leave the destination untouched and opaque
/// ones are copied.
inline void overPremultipliedRun(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#ifdef ND_PIXELS_AVX2
    if (n >= 8 && wideVectors()) i = avx2::overPremultipliedRun(dst, src, n);
#endif
#ifdef ND_PIXELS_SSE2
    // sixteen at a time while the source is all transparent or all opaque (most of a sprite)
    for (; i + 16 <= n; i += 16) {
        const __m128i s0 = sse2::load(src + i), s1 = sse2::load(src + i + 4);
        const __m128i s2 = sse2::load(src + i + 8), s3 = sse2::load(src + i + 12);
        if (sse2::allZero(_mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3)))) continue;
        if (!sse2::allOpaque(_mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3)))) {
            sse2::store(dst + i, sse2::overPremultiplied(s0, sse2::load(dst + i)));
            sse2::store(dst + i + 4, sse2::overPremultiplied(s1, sse2::load(dst + i + 4)));
            sse2::store(dst + i + 8, sse2::overPremultiplied(s2, sse2::load(dst + i + 8)));
            sse2::store(dst + i + 12, sse2::overPremultiplied(s3, sse2::load(dst + i + 12)));
            continue;
        }
        sse2::store(dst + i, s0);
        sse2::store(dst + i + 4, s1);
        sse2::store(dst + i + 8, s2);
        sse2::store(dst + i + 12, s3);
    }
    for (; i + 4 <= n; i += 4) {
        const __m128i s = sse2::load(src + i);
        if (sse2::allZero(s)) continue;
        sse2::store(dst + i, sse2::allOpaque(s) ? s : sse2::overPremultiplied(s, sse2::load(dst + i)));
    }
#endif
    for (; i < n; ++i)
        if (src[i]) dst[i] = overPremultiplied(src[i], dst[i]);
}

/// dst = s * sa + d * (1 - sa) over n pixels; transparent sources leave the destination untouched.
inline void overStraightRun(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#ifdef ND_PIXELS_SSE2
    const __m128i z = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = sse2::load(src + i);
        if (sse2::allZero(s)) continue;
        const __m128i d = sse2::load(dst + i);
        const __m128i slo = _mm_unpacklo_epi8(s, z), shi = _mm_unpackhi_epi8(s, z);
        const __m128i ilo = sse2::inverseAlphas(slo), ihi = sse2::inverseAlphas(shi);
        const __m128i lo = sse2::div255(_mm_add_epi16(_mm_mullo_epi16(slo, _mm_sub_epi16(c255, ilo)),
                                                      _mm_mullo_epi16(_mm_unpacklo_epi8(d, z), ilo)));
        const __m128i hi = sse2::div255(_mm_add_epi16(_mm_mullo_epi16(shi, _mm_sub_epi16(c255, ihi)),
                                                      _mm_mullo_epi16(_mm_unpackhi_epi8(d, z), ihi)));
        sse2::store(dst + i, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i)
        if (src[i]) dst[i] = overStraight(src[i], dst[i]);
}

/// dst = d * (1 - sa) over n pixels.
inline void eraseRun(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#ifdef ND_PIXELS_SSE2
    const __m128i z = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i s = sse2::load(src + i), d = sse2::load(dst + i);
        const __m128i lo = sse2::div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), sse2::inverseAlphas(_mm_unpacklo_epi8(s, z))));
        const __m128i hi = sse2::div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), sse2::inverseAlphas(_mm_unpackhi_epi8(s, z))));
        sse2::store(dst + i, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) dst[i] = erased(src[i], dst[i]);
}

/// p = p * colour, channel by channel, over n pixels.
inline void modulateRun(uint32_t* p, int n, uint32_t color) {
    int i = 0;
#ifdef ND_PIXELS_SSE2
    const __m128i z = _mm_setzero_si128();
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), z);
    for (; i + 4 <= n; i += 4) {
        const __m128i v = sse2::load(p + i);
        const __m128i lo = sse2::div255(_mm_mullo_epi16(_mm_unpacklo_epi8(v, z), c));
        const __m128i hi = sse2::div255(_mm_mullo_epi16(_mm_unpackhi_epi8(v, z), c));
        sse2::store(p + i, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) p[i] = modulate(p[i], color);
}

/// n bilinear samples from (s, t) on by (ds, dt) a pixel, all of whose texels lie inside the picture
/// (w x h texels).
inline void bilinearInsideRun(uint32_t* out, int n, const uint32_t* px, int w, int h, int64_t s, int64_t t,
                              int64_t ds, int64_t dt) {
    int i = 0;
#ifdef ND_PIXELS_SSE2
    if (w < 32768 && h < 32768 && n >= 4) {
        // every coordinate of the run fits 32 bits, and a texel's row times the width 16 (madd)
        const int32_t ds1 = int32_t(ds), dt1 = int32_t(dt);
#ifdef ND_PIXELS_AVX2
        if (n >= 8 && wideVectors()) {
            i = avx2::bilinearInsideRun(out, n, px, w, int32_t(s - 32768), int32_t(t - 32768), ds1, dt1);
            s += ds * i;
            t += dt * i;
        }
#endif
        const int done = i;
        __m128i S = sse2::steps(int32_t(s - 32768), ds1), T = sse2::steps(int32_t(t - 32768), dt1);
        const __m128i S4 = _mm_set1_epi32(int32_t(uint32_t(ds1) * 4u)), T4 = _mm_set1_epi32(int32_t(uint32_t(dt1) * 4u));
        const __m128i width = _mm_set1_epi32(w), low = _mm_set1_epi32(0xff);
        alignas(16) int32_t at[4];
        for (; i + 4 <= n; i += 4) {
            __m128i fx01, fx23, fy01, fy23;
            sse2::spread(_mm_and_si128(_mm_srli_epi32(S, 8), low), fx01, fx23);
            sse2::spread(_mm_and_si128(_mm_srli_epi32(T, 8), low), fy01, fy23);
            _mm_store_si128(reinterpret_cast<__m128i*>(at),
                            _mm_add_epi32(_mm_madd_epi16(_mm_srli_epi32(T, 16), width), _mm_srli_epi32(S, 16)));
            const __m128i p01 = sse2::bilinearPair(px + at[0], px + at[1], w, fx01, fy01);
            const __m128i p23 = sse2::bilinearPair(px + at[2], px + at[3], w, fx23, fy23);
            sse2::store(out + i, _mm_packus_epi16(p01, p23));
            S = _mm_add_epi32(S, S4);
            T = _mm_add_epi32(T, T4);
        }
        s += ds * (i - done);
        t += dt * (i - done);
    }
#endif
    for (; i < n; ++i, s += ds, t += dt) out[i] = bilinearInside(px, w, s, t);
}


/// The horizontal half of n bilinear samples on one texel row (`row`, `w` texels; every sample and its
/// right neighbour inside it): each sample's texel and its right neighbour blended by the sample's weight,
/// from s on by ds a pixel.
inline void lerpAlongRow(uint32_t* out, int n, const uint32_t* row, int w, int64_t s, int64_t ds) {
    int i = 0;
    s -= 32768;
#ifdef ND_PIXELS_AVX2
    // coordinates that fit 32 bits all along
    const int64_t last = s + ds * (n - 1);
    if (n > 0 && wideVectors() && s >= 0 && last >= 0 && s < (int64_t(1) << 31) && last < (int64_t(1) << 31) &&
        ds > -(int64_t(1) << 28) && ds < (int64_t(1) << 28)) {
        if (widestVectors()) i = avx512::lerpAlongRow(out, n, row, w, int32_t(s), int32_t(ds));
        if (i == 0) i = avx2::lerpAlongRow(out, n, row, w, int32_t(s), int32_t(ds));
        s += ds * i;
    }
#endif
#ifdef ND_PIXELS_SSE2
    const __m128i z = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4, s += 4 * ds) {
        const int64_t x1 = s + ds, x2 = x1 + ds, x3 = x2 + ds;
        const __m128 p01 = _mm_castsi128_ps(_mm_unpacklo_epi64(sse2::load2(row + (s >> 16)), sse2::load2(row + (x1 >> 16))));
        const __m128 p23 = _mm_castsi128_ps(_mm_unpacklo_epi64(sse2::load2(row + (x2 >> 16)), sse2::load2(row + (x3 >> 16))));
        const __m128i left = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i right = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
        const auto f = [](int64_t x) { return short((x >> 8) & 0xff); };
        const __m128i f01 = _mm_unpacklo_epi64(_mm_set1_epi16(f(s)), _mm_set1_epi16(f(x1)));
        const __m128i f23 = _mm_unpacklo_epi64(_mm_set1_epi16(f(x2)), _mm_set1_epi16(f(x3)));
        sse2::store(out + i, _mm_packus_epi16(sse2::lerp(_mm_unpacklo_epi8(left, z), _mm_unpacklo_epi8(right, z), f01),
                                              sse2::lerp(_mm_unpackhi_epi8(left, z), _mm_unpackhi_epi8(right, z), f23)));
    }
#endif
    for (; i < n; ++i, s += ds) {
        const uint32_t* p = row + size_t(s >> 16);
        out[i] = lerp(p[0], p[1], uint32_t((s >> 8) & 0xff));
    }
}

/// The vertical half: two rows of horizontal blends blended by one weight f (of the second), n pixels.
inline void lerpRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t f) {
    int i = 0;
#ifdef ND_PIXELS_AVX2
    if (n >= 8 && wideVectors()) i = avx2::lerpRows(out, a, b, n, f);
#endif
#ifdef ND_PIXELS_SSE2
    const __m128i z = _mm_setzero_si128(), w = _mm_set1_epi16(short(f));
    for (; i + 4 <= n; i += 4) {
        const __m128i p = sse2::load(a + i), q = sse2::load(b + i);
        sse2::store(out + i, _mm_packus_epi16(sse2::lerp(_mm_unpacklo_epi8(p, z), _mm_unpacklo_epi8(q, z), w),
                                              sse2::lerp(_mm_unpackhi_epi8(p, z), _mm_unpackhi_epi8(q, z), w)));
    }
#endif
    for (; i < n; ++i) out[i] = lerp(a[i], b[i], f);
}

/// The vertical half of n samples put over the destination as premultiplied sources.
inline void lerpRowsOver(uint32_t* dst, const uint32_t* a, const uint32_t* b, int n, uint32_t f) {
    int i = 0;
#ifdef ND_PIXELS_AVX2
    if (n > 0 && widestVectors()) i = avx512::lerpRowsOver(dst, a, b, n, f);
    else if (n > 0 && wideVectors()) i = avx2::lerpRowsOver(dst, a, b, n, f);
#endif
    uint32_t buf[64];
    while (i < n) {
        const int k = std::min(64, n - i);
        lerpRows(buf, a + i, b + i, k, f);
        overPremultipliedRun(dst + i, buf, k);
        i += k;
    }
}

/// The same for a row of n pixels whose first `split` take their rows from a and b and the rest from c
/// and d (all four from the row's first pixel on, and readable over the whole row).
inline void lerpRowsOverSplit(uint32_t* dst, const uint32_t* a, const uint32_t* b, const uint32_t* c,
                              const uint32_t* d, int split, int n, uint32_t f) {
#ifdef ND_PIXELS_AVX512
    if (widestVectors()) return avx512::lerpRowsOverSplit(dst, a, b, c, d, split, n, f);
#endif
    lerpRowsOver(dst, a, b, split, f);
    lerpRowsOver(dst + split, c + split, d + split, n - split, f);
}

}  // namespace engine::pixels
