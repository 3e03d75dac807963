// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/Fading.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pisti {

bool CanFadeOnto(const SDL_Surface* out, std::uint32_t sourceFormat) {
    if (!out || out->format->BytesPerPixel != 4) return false;
    SDL_PixelFormat* source = SDL_AllocFormat(sourceFormat);
    if (!source) return false;
    const SDL_PixelFormat* f = out->format;
    const bool fits = source->BytesPerPixel == 4 && source->Amask == 0xFF000000u &&
                      source->Rmask == f->Rmask && source->Gmask == f->Gmask &&
                      source->Bmask == f->Bmask && (f->Amask == 0 || f->Amask == 0xFF000000u);
    SDL_FreeFormat(source);
    return fits;
}

namespace {
// floor(x / 255) for x up to 255 * 255.
inline Uint32 Div255(Uint32 x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// One pixel, channel by channel (`mod` in its byte order); `keepAlpha`: the output has an alpha
// channel (else its top byte is left 0, as SDL leaves it).
inline Uint32 FadePixel(Uint32 s, Uint32 d, const std::uint8_t mod[4], bool keepAlpha) {
    const Uint32 a = Div255((s >> 24) * mod[3]);
    Uint32 put = 0;
    for (int k = 0; k < 3; ++k) {
        Uint32 c = Div255(((s >> (8 * k)) & 0xFF) * mod[k]);
        if (a < 255) c = Div255(c * a);
        put |= (c + Div255((255 - a) * ((d >> (8 * k)) & 0xFF))) << (8 * k);
    }
    if (keepAlpha) put |= (a + Div255((255 - a) * (d >> 24))) << 24;
    return put;
}

#if defined(__SSE2__)
// floor(x / 255) in each 16-bit lane, x up to 255 * 255.
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
}

// Two pixels, a channel a 16-bit lane: the same sums as FadePixel.
inline __m128i FadeTwo(__m128i s, __m128i d, __m128i mods, __m128i colourLanes,
                       __m128i alphaLanes255) {
    s = Div255(_mm_mullo_epi16(s, mods));
    // Each pixel's alpha in all its lanes.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    // Colour times alpha (alpha 255 leaves it as it is); the alpha lane itself times 255.
    s = Div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaLanes255)));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(s, Div255(_mm_mullo_epi16(d, keep)));
}
#endif
}  // namespace

void FadeOnto(SDL_Surface* out, const void* pixels, int pitch, int w, int h, int x, int y,
              const int clip[4], const std::uint8_t modRgba[4]) {
    const int x0 = std::max({x, clip[0], 0}), y0 = std::max({y, clip[1], 0});
    const int x1 = std::min({x + w, clip[0] + clip[2], out->w});
    const int y1 = std::min({y + h, clip[1] + clip[3], out->h});
    if (x0 >= x1 || y0 >= y1) return;
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
    const bool keepAlpha = out->format->Amask != 0;
    const int n = x1 - x0;
    // The mods in the pixels' byte order.
    std::uint8_t mod[4] = {255, 255, 255, modRgba[3]};
    mod[out->format->Rshift / 8] = modRgba[0];
    mod[out->format->Gshift / 8] = modRgba[1];
    mod[out->format->Bshift / 8] = modRgba[2];
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mods =
        _mm_setr_epi16(mod[0], mod[1], mod[2], mod[3], mod[0], mod[1], mod[2], mod[3]);
    const __m128i colourLanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alphaLanes255 = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i outMask = _mm_set1_epi32(keepAlpha ? -1 : 0x00FFFFFF);
#endif
    for (int row = y0; row < y1; ++row) {
        const auto* s =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + (row - y) * pitch) +
            (x0 - x);
        auto* d =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + row * out->pitch) + x0;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= n; i += 4) {
            const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(sp, 24), zero)) == 0xFFFF) {
                // Wholly transparent: SDL's sums leave what is there (without alpha, its top
                // byte 0).
                const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(dp, outMask));
                continue;
            }
            const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i lo = FadeTwo(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero),
                                       mods, colourLanes, alphaLanes255);
            const __m128i hi = FadeTwo(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero),
                                       mods, colourLanes, alphaLanes255);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_and_si128(_mm_packus_epi16(lo, hi), outMask));
        }
#endif
        for (; i < n; ++i) d[i] = FadePixel(s[i], d[i], mod, keepAlpha);
    }
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
}

}  // namespace pisti
