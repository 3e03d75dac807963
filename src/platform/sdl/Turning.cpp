// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/Turning.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace pisti {

// Any 32-bit format with alpha; the three colour bytes are treated alike.
SDL_Surface* TurnSurface(const SDL_Surface* src, const float turn[4]) {
    const float a = turn[0], b = turn[1], c = turn[2], d = turn[3];
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-6f || src->format->BytesPerPixel != 4 || !src->format->Amask)
        return nullptr;
    const int shift = src->format->Ashift / 8;
    const int alphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift : 3 - shift;
    int colourBytes[3], n = 0;
    for (int k = 0; k < 4; ++k)
        if (k != alphaByte) colourBytes[n++] = k;
    const float sw = static_cast<float>(src->w), sh = static_cast<float>(src->h);
    const float halfW = 0.5f * (std::fabs(a) * sw + std::fabs(c) * sh);
    const float halfH = 0.5f * (std::fabs(b) * sw + std::fabs(d) * sh);
    const int w = 2 * static_cast<int>(std::ceil(halfW)) + 2;
    const int h = 2 * static_cast<int>(std::ceil(halfH)) + 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, src->format->format);
    if (!out) return nullptr;
    // Output offset from the centre -> source pixel coordinates.
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const auto* pixels = static_cast<const Uint8*>(src->pixels);
    const auto texel = [&](int x, int y, float weight, float acc[4]) {
        if (x < 0 || y < 0 || x >= src->w || y >= src->h) return;  // transparent outside
        const Uint8* p = pixels + y * src->pitch + x * 4;
        const float alpha = p[alphaByte] * weight;
        for (int k = 0; k < 3; ++k) acc[k] += p[colourBytes[k]] * alpha;
        acc[3] += alpha;
    };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint8*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        const float oy = static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(h);
        for (int x = 0; x < w; ++x) {
            const float ox = static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(w);
            // Source position, relative to texel centres.
            const float sx = ia * ox + ic * oy + 0.5f * sw - 0.5f;
            const float sy = ib * ox + id * oy + 0.5f * sh - 0.5f;
            Uint8* q = row + x * 4;
            if (sx <= -1 || sy <= -1 || sx >= sw || sy >= sh) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0);
            float acc[4] = {0, 0, 0, 0};
            texel(x0, y0, (1 - fx) * (1 - fy), acc);
            texel(x0 + 1, y0, fx * (1 - fy), acc);
            texel(x0, y0 + 1, (1 - fx) * fy, acc);
            texel(x0 + 1, y0 + 1, fx * fy, acc);
            if (acc[3] <= 0) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            for (int k = 0; k < 3; ++k)
                q[colourBytes[k]] =
                    static_cast<Uint8>(std::clamp(std::lround(acc[k] / acc[3]), 0L, 255L));
            q[alphaByte] = static_cast<Uint8>(std::clamp(std::lround(acc[3]), 0L, 255L));
        }
    }
    return out;
}
namespace {
constexpr Uint32 kLanes = 0x00FF00FFu;  // two channels of a pixel, 16 bits apart

// Both lanes: (a * (128 - f) + b * f) / 128, rounded (f in 0..128).
[[maybe_unused]] inline Uint32 Lerp2(Uint32 a, Uint32 b, Uint32 f) {
    return ((a * (128 - f) + b * f + 0x00400040u) >> 7) & kLanes;
}
// Both lanes times m / 255, rounded (m in 0..255).
[[maybe_unused]] inline Uint32 Scale2(Uint32 lanes, Uint32 m) {
    const Uint32 x = lanes * m + 0x00800080u;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}
// Both lanes held to 255.
[[maybe_unused]] inline Uint32 Saturate2(Uint32 lanes) {
    const Uint32 over = lanes & 0x01000100u;
    return (lanes | (over - (over >> 8))) & kLanes;
}

// One output pixel `d` with the bilinear mix of the 2x2 texels `top` and `bottom` (two pixels
// each, premultiplied) at fraction (fu, fv) of 128, its alpha modulated, blended over it;
// `d`'s own alpha kept.
#if defined(__SSE2__)
// All four channels at once, in 16-bit lanes; the same sums as the two-lane version below.
inline Uint32 Mix(std::uint64_t top, std::uint64_t bottom, Uint32 fu, Uint32 fv, Uint32 alphaMod,
                  int ashift, Uint32 d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_cvtsi64_si128(static_cast<long long>(top));
    const __m128i b = _mm_cvtsi64_si128(static_cast<long long>(bottom));
    const __m128i pairs = _mm_unpacklo_epi32(t, b);       // left top, left bottom, right ...
    const __m128i left = _mm_unpacklo_epi8(pairs, zero);  // top | bottom, a channel a lane
    const __m128i right = _mm_unpackhi_epi8(pairs, zero);
    const __m128i round = _mm_set1_epi16(64);
    // (a * (128 - f) + b * f + 64) >> 7 is a + ((b - a) * f + 64) >> 7, shifted with its sign:
    // one multiply a step, and one weight for all lanes.
    const __m128i across = _mm_add_epi16(
        left, _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(right, left),
                                                           _mm_set1_epi16(static_cast<short>(fu))),
                                           round),
                             7));
    const __m128i below = _mm_srli_si128(across, 8);
    __m128i put = _mm_add_epi16(
        across,
        _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(below, across),
                                                     _mm_set1_epi16(static_cast<short>(fv))),
                                     round),
                       7));
    const __m128i half = _mm_set1_epi16(128);
    if (alphaMod != 255) {
        const __m128i y =
            _mm_add_epi16(_mm_mullo_epi16(put, _mm_set1_epi16(static_cast<short>(alphaMod))), half);
        put = _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
    }
    const Uint32 alpha =
        (static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(put, zero))) >> ashift) & 0xFF;
    if (!alpha) return d;
    const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero);
    const __m128i y = _mm_add_epi16(
        _mm_mullo_epi16(under, _mm_set1_epi16(static_cast<short>(255 - alpha))), half);
    const __m128i kept = _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
    const Uint32 mixed =
        static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(put, kept), zero)));
    const Uint32 amask = 0xFFu << ashift;
    return (mixed & ~amask) | (d & amask);
}
#else
inline Uint32 Mix(std::uint64_t top, std::uint64_t bottom, Uint32 fu, Uint32 fv, Uint32 alphaMod,
                  int ashift, Uint32 d) {
    const Uint32 t0 = static_cast<Uint32>(top), t1 = static_cast<Uint32>(top >> 32);
    const Uint32 b0 = static_cast<Uint32>(bottom), b1 = static_cast<Uint32>(bottom >> 32);
    Uint32 rb = Lerp2(Lerp2(t0 & kLanes, t1 & kLanes, fu), Lerp2(b0 & kLanes, b1 & kLanes, fu), fv);
    Uint32 ag = Lerp2(Lerp2((t0 >> 8) & kLanes, (t1 >> 8) & kLanes, fu),
                      Lerp2((b0 >> 8) & kLanes, (b1 >> 8) & kLanes, fu), fv);
    if (alphaMod != 255) {
        rb = Scale2(rb, alphaMod);
        ag = Scale2(ag, alphaMod);
    }
    const Uint32 amask = 0xFFu << ashift;
    const Uint32 put = rb | ag << 8;
    const Uint32 alpha = (put & amask) >> ashift;
    if (!alpha) return d;
    const Uint32 keep = 255 - alpha;
    const Uint32 mixed = Saturate2(rb + Scale2(d & kLanes, keep)) |
                         Saturate2(ag + Scale2((d >> 8) & kLanes, keep)) << 8;
    return (mixed & ~amask) | (d & amask);
}
#endif
}  // namespace

SDL_Surface* MakeSpinSource(const SDL_Surface* picture, int w, int h, const std::uint8_t tint[3],
                            std::uint8_t alpha) {
    const SDL_PixelFormat* f = picture->format;
    if (w <= 0 || h <= 0 || f->BytesPerPixel != 4 || !f->Amask) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w + 2, h + 2, 32, f->format);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    SDL_Rect inside{1, 1, w, h};
    if (SDL_SoftStretchLinear(const_cast<SDL_Surface*>(picture), nullptr, out, &inside) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    // Premultiplied, with the tint in: turning then needs no per-texel multiply.
    const int shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
    for (int y = 1; y <= h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 1; x <= w; ++x) {
            const Uint32 p = row[x];
            Uint32 a = (p & f->Amask) >> f->Ashift;
            if (alpha != 255) a = (a * alpha + 127) / 255;
            Uint32 q = a << f->Ashift;
            for (int k = 0; k < 3; ++k) {
                const Uint32 c = (p >> shifts[k]) & 0xFF;
                q |= ((c * a * tint[k] + 32512) / 65025) << shifts[k];
            }
            row[x] = q;
        }
    }
    return out;
}

namespace {
#if defined(__SSE2__)
// Two output pixels at a time, alpha in the top byte: the bilinear mix of each pixel's 2x2
// texels across, both pixels' mixes down at once, then the modulation and the blend for the
// pair, with the same sums as Mix; no tests on the pixels (a transparent texel mixes to
// nothing and leaves the output as it was, as Mix does). Returns where it stopped.
inline int SpinRowPairs(Uint32* row, int x, int last, std::int32_t u, std::int32_t v,
                        std::int32_t du, std::int32_t dv, const Uint8* pixels, int pitch,
                        Uint32 alphaMod) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(64);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i mod = _mm_set1_epi16(static_cast<short>(alphaMod));
    const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // u, v of both pixels, and their steps.
    __m128i uv = _mm_setr_epi32(u, v, u + du, v + dv);
    const __m128i step = _mm_setr_epi32(2 * du, 2 * dv, 2 * du, 2 * dv);
    const __m128i fraction = _mm_set1_epi32(127);
    const auto across = [&](const Uint8* p, __m128i fu) {
        const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + pitch));
        const __m128i pairs = _mm_unpacklo_epi32(t, b);
        const __m128i left = _mm_unpacklo_epi8(pairs, zero);
        const __m128i right = _mm_unpackhi_epi8(pairs, zero);
        return _mm_add_epi16(
            left, _mm_srai_epi16(
                      _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(right, left), fu), round), 7));
    };
    for (; x + 2 <= last; x += 2, u += 2 * du, v += 2 * dv, uv = _mm_add_epi32(uv, step)) {
        // Each fraction in both 16-bit halves of its 32-bit lane: fu0, fv0, fu1, fv1.
        __m128i f = _mm_and_si128(_mm_srai_epi32(uv, 9), fraction);
        f = _mm_or_si128(f, _mm_slli_epi32(f, 16));
        const std::int32_t u1 = u + du, v1 = v + dv;
        const Uint8* p0 = pixels + ((v >> 16) + 1) * pitch + ((u >> 16) + 1) * 4;
        const Uint8* p1 = pixels + ((v1 >> 16) + 1) * pitch + ((u1 >> 16) + 1) * 4;
        const __m128i a0 = across(p0, _mm_shuffle_epi32(f, _MM_SHUFFLE(0, 0, 0, 0)));
        const __m128i a1 = across(p1, _mm_shuffle_epi32(f, _MM_SHUFFLE(2, 2, 2, 2)));
        const __m128i top = _mm_unpacklo_epi64(a0, a1), bottom = _mm_unpackhi_epi64(a0, a1);
        const __m128i fv = _mm_shuffle_epi32(f, _MM_SHUFFLE(3, 3, 1, 1));
        __m128i put = _mm_add_epi16(
            top, _mm_srai_epi16(
                     _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(bottom, top), fv), round), 7));
        if (alphaMod != 255) {
            const __m128i y = _mm_add_epi16(_mm_mullo_epi16(put, mod), half);
            put = _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
        }
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(put, 0xFF), 0xFF);
        Uint32* d = row + x;
        const __m128i out = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d));
        const __m128i under = _mm_unpacklo_epi8(out, zero);
        const __m128i y = _mm_add_epi16(_mm_mullo_epi16(under, _mm_sub_epi16(full, alpha)), half);
        const __m128i kept = _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
        const __m128i mixed = _mm_packus_epi16(_mm_add_epi16(put, kept), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d),
                         _mm_or_si128(_mm_andnot_si128(amask, mixed), _mm_and_si128(amask, out)));
    }
    return x;
}

#if defined(__x86_64__) || defined(__i386__)
// The 2x2 texels under (u, v): top left, bottom left, top right, bottom right.
inline __m128i TexelPairs(const Uint8* pixels, int pitch, std::int32_t u, std::int32_t v) {
    const Uint8* p = pixels + ((v >> 16) + 1) * pitch + ((u >> 16) + 1) * 4;
    return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + pitch)));
}

// Two pixels' mixes across (one in each half), their tops and bottoms a channel a lane.
__attribute__((target("avx2"))) inline __m256i AcrossTwo(__m128i low, __m128i high, __m256i fu) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    const __m256i left = _mm256_unpacklo_epi8(both, zero);
    const __m256i right = _mm256_unpackhi_epi8(both, zero);
    return _mm256_add_epi16(
        left,
        _mm256_srai_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(right, left), fu),
                                           _mm256_set1_epi16(64)),
                          7));
}

// Four output pixels at a time where the processor has AVX2: the pair loop's sums, each
// register holding two pixels, one in each 128-bit half.
__attribute__((target("avx2"))) int SpinRowQuads(Uint32* row, int x, int last, std::int32_t u,
                                                 std::int32_t v, std::int32_t du, std::int32_t dv,
                                                 const Uint8* pixels, int pitch, Uint32 alphaMod) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi16(64);
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i mod = _mm256_set1_epi16(static_cast<short>(alphaMod));
    const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // u, v of pixels 0 and 1 in the low half, 2 and 3 in the high half.
    __m256i uv =
        _mm256_setr_epi32(u, v, u + du, v + dv, u + 2 * du, v + 2 * dv, u + 3 * du, v + 3 * dv);
    const __m256i step =
        _mm256_setr_epi32(4 * du, 4 * dv, 4 * du, 4 * dv, 4 * du, 4 * dv, 4 * du, 4 * dv);
    const __m256i fraction = _mm256_set1_epi32(127);
    for (; x + 4 <= last; x += 4, u += 4 * du, v += 4 * dv, uv = _mm256_add_epi32(uv, step)) {
        __m256i f = _mm256_and_si256(_mm256_srai_epi32(uv, 9), fraction);
        f = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
        // Pixels 0 and 2 in one register, 1 and 3 in the other, so that their tops and bottoms
        // pair up as 0, 1 | 2, 3, the order of the output.
        const __m256i a02 = AcrossTwo(TexelPairs(pixels, pitch, u, v),
                                      TexelPairs(pixels, pitch, u + 2 * du, v + 2 * dv),
                                      _mm256_shuffle_epi32(f, _MM_SHUFFLE(0, 0, 0, 0)));
        const __m256i a13 = AcrossTwo(TexelPairs(pixels, pitch, u + du, v + dv),
                                      TexelPairs(pixels, pitch, u + 3 * du, v + 3 * dv),
                                      _mm256_shuffle_epi32(f, _MM_SHUFFLE(2, 2, 2, 2)));
        const __m256i top = _mm256_unpacklo_epi64(a02, a13);
        const __m256i bottom = _mm256_unpackhi_epi64(a02, a13);
        const __m256i fv = _mm256_shuffle_epi32(f, _MM_SHUFFLE(3, 3, 1, 1));
        __m256i put = _mm256_add_epi16(
            top,
            _mm256_srai_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(bottom, top), fv), round), 7));
        if (alphaMod != 255) {
            const __m256i y = _mm256_add_epi16(_mm256_mullo_epi16(put, mod), half);
            put = _mm256_srli_epi16(_mm256_add_epi16(y, _mm256_srli_epi16(y, 8)), 8);
        }
        const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(put, 0xFF), 0xFF);
        Uint32* d = row + x;
        const __m128i out = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m256i under = _mm256_cvtepu8_epi16(out);
        const __m256i y =
            _mm256_add_epi16(_mm256_mullo_epi16(under, _mm256_sub_epi16(full, alpha)), half);
        const __m256i kept = _mm256_srli_epi16(_mm256_add_epi16(y, _mm256_srli_epi16(y, 8)), 8);
        const __m256i packed = _mm256_packus_epi16(_mm256_add_epi16(put, kept), zero);
        const __m128i mixed =
            _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_or_si128(_mm_andnot_si128(amask, mixed), _mm_and_si128(amask, out)));
    }
    return x;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif
#endif

// Narrows [from, to) to the x where -1 < (start + step * x) / 65536 < size / 65536, that is
// where the texel pair lies within the bordered source. Linear in x, so an interval: found
// by division, then settled exactly by the same test a pixel would make.
void Within(std::int64_t start, std::int64_t step, std::int64_t size, int& from, int& to) {
    const auto in = [&](long x) {
        const std::int64_t t = start + step * x;
        return t > -65536 && t < size;
    };
    if (from >= to) return;
    if (step == 0) {
        if (!in(from)) to = from;
        return;
    }
    double a = (-65536.0 - static_cast<double>(start)) / static_cast<double>(step);
    double b = (static_cast<double>(size) - static_cast<double>(start)) / static_cast<double>(step);
    if (a > b) std::swap(a, b);
    const auto at = [&](double x) {
        return static_cast<long>(std::clamp(x, static_cast<double>(from), static_cast<double>(to)));
    };
    long lo = at(std::floor(a)), hi = at(std::ceil(b) + 1);
    while (lo < hi && !in(lo)) ++lo;
    while (lo > from && in(lo - 1)) --lo;
    while (hi > lo && !in(hi - 1)) --hi;
    while (hi < to && in(hi)) ++hi;
    if (lo >= hi) {
        to = from;
        return;
    }
    from = static_cast<int>(lo);
    to = static_cast<int>(hi);
}
}  // namespace

// Bilinear on premultiplied colour, like the copies turned in advance, blended as SDL blends
// (alpha modulated), only within the clip. Much cheaper than SDL's turning, which makes a
// whole turned surface first. The picture pixel under each output pixel is found in 16.16
// fixed point, the same wherever a clip starts the row; the source's transparent border
// spares every test at the edges, and two channels are worked at once.
void SpinOnto(SDL_Surface* out, const Blit& blit, const int clip[4], int widest) {
    const SDL_Surface* src = blit.source;
    if (!out || !src) return;
    const int sw = src->w - 2, sh = src->h - 2;  // inside the border
    const double radians = blit.angle * 3.14159265358979 / 180.0;
    const double cs = std::cos(radians), sn = std::sin(radians);
    const float cx = blit.x + 0.5f * blit.w, cy = blit.y + 0.5f * blit.h;
    const int x0 = std::max({blit.x0, clip[0], 0}), y0 = std::max({blit.y0, clip[1], 0});
    const int x1 = std::min({blit.x1, clip[0] + clip[2], out->w});
    const int y1 = std::min({blit.y1, clip[1] + clip[3], out->h});
    if (x0 >= x1 || y0 >= y1 || sw <= 0 || sh <= 0) return;
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
    const int ashift = src->format->Ashift;
    const Uint32 alphaMod = blit.a;
    const auto* pixels = static_cast<const Uint8*>(src->pixels);
    const int pitch = src->pitch;
    const double flipY = blit.flip ? -1.0 : 1.0;
    const double halfW = 0.5 * sw - 0.5, halfH = 0.5 * sh - 0.5;
    // Source pixels per output pixel: 1 for a source made at the size drawn.
    const double kx = blit.w > 0 && sw != static_cast<int>(blit.w) ? sw / double(blit.w) : 1.0;
    const double ky = blit.h > 0 && sh != static_cast<int>(blit.h) ? sh / double(blit.h) : 1.0;
    constexpr double kOne = 65536.0;
    // Turned back (SDL turns clockwise, y down), then flipped and scaled: the picture pixel
    // under output pixel x is (u, v) = row + x * step.
    const std::int64_t stepU = std::llround(kx * cs * kOne),
                       stepV = std::llround(-ky * flipY * sn * kOne);
    const std::int64_t limitU = static_cast<std::int64_t>(sw) << 16;
    const std::int64_t limitV = static_cast<std::int64_t>(sh) << 16;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        const double dy = y + 0.5 - cy;
        // Only across the circle holding its visible pixels.
        const double half = std::sqrt(std::max(0.0, double(blit.reach) * blit.reach - dy * dy));
        const int from = std::max(x0, static_cast<int>(std::floor(cx - half)));
        const int to = std::min(x1, static_cast<int>(std::ceil(cx + half)));
        if (from >= to) continue;
        const double dx0 = 0.5 - cx;  // dx at x = 0
        const std::int64_t rowU =
            std::llround((kx * sn * dy + halfW) * kOne) + std::llround(dx0 * kx * cs * kOne);
        const std::int64_t rowV = std::llround((ky * flipY * cs * dy + halfH) * kOne) +
                                  std::llround(dx0 * -ky * flipY * sn * kOne);
        int first = from, last = to;
        Within(rowU, stepU, limitU, first, last);
        Within(rowV, stepV, limitV, first, last);
        // Within the source now: 32 bits hold it.
        auto u = static_cast<std::int32_t>(rowU + stepU * first),
             v = static_cast<std::int32_t>(rowV + stepV * first);
        const auto du = static_cast<std::int32_t>(stepU), dv = static_cast<std::int32_t>(stepV);
        int x = first;
#if defined(__SSE2__)
        if (ashift == 24 && widest >= 2) {
            // Several pixels at a time, then the rest one by one from where they stopped.
#if defined(__x86_64__) || defined(__i386__)
            if (widest >= 4 && HasAvx2())
                x = SpinRowQuads(row, x, last, u, v, du, dv, pixels, pitch, alphaMod);
#endif
            x = SpinRowPairs(row, x, last, u + du * (x - first), v + dv * (x - first), du, dv,
                             pixels, pitch, alphaMod);
            u += du * (x - first);
            v += dv * (x - first);
        }
#endif
        for (; x < last; ++x, u += du, v += dv) {
            // The texel up and left of (u, v), in the bordered source.
            const int iu = static_cast<int>(u >> 16) + 1, iv = static_cast<int>(v >> 16) + 1;
            const Uint32 fu = static_cast<Uint32>(u >> 9) & 127,
                         fv = static_cast<Uint32>(v >> 9) & 127;
            const Uint8* p = pixels + iv * pitch + iu * 4;
            std::uint64_t top, bottom;
            std::memcpy(&top, p, 8);
            std::memcpy(&bottom, p + pitch, 8);
            if (!(top | bottom)) continue;  // premultiplied: wholly transparent
            Uint32& d = row[x];
            d = Mix(top, bottom, fu, fv, alphaMod, ashift, d);
        }
    }
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
}

}  // namespace pisti
