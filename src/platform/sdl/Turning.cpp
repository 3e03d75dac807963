// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/Turning.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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
// Bilinear on premultiplied colour, like the copies turned in advance, blended as SDL blends
// (colour and alpha modulated), only within the clip. Much cheaper than SDL's turning, which
// makes a whole turned surface first.
void SpinOnto(SDL_Surface* out, const Blit& blit, const int clip[4]) {
    const SDL_Surface* src = blit.source;
    if (!out || !src) return;
    const int sw = src->w, sh = src->h;
    const double radians = blit.angle * 3.14159265358979 / 180.0;
    const float cs = static_cast<float>(std::cos(radians)),
                sn = static_cast<float>(std::sin(radians));
    const float cx = blit.x + 0.5f * blit.w, cy = blit.y + 0.5f * blit.h;
    const int x0 = std::max({blit.x0, clip[0], 0}), y0 = std::max({blit.y0, clip[1], 0});
    const int x1 = std::min({blit.x1, clip[0] + clip[2], out->w});
    const int y1 = std::min({blit.y1, clip[1] + clip[3], out->h});
    if (x0 >= x1 || y0 >= y1) return;
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
    const Uint32 amask = src->format->Amask;
    const int ashift = src->format->Ashift;
    const int shift0 = src->format->Rshift, shift1 = src->format->Gshift;
    const int shift2 = src->format->Bshift;
    const Uint32 others = ~(0xFFu << shift0 | 0xFFu << shift1 | 0xFFu << shift2);
    const Uint32 mod0 = blit.r, mod1 = blit.g, mod2 = blit.b, alphaMod = blit.a;
    const auto* pixels = static_cast<const Uint8*>(src->pixels);
    const int pitch = src->pitch;
    const float flipY = blit.flip ? -1.0f : 1.0f;
    const float fw = static_cast<float>(sw), fh = static_cast<float>(sh);
    const float halfW = 0.5f * fw - 0.5f, halfH = 0.5f * fh - 0.5f;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        const float dy = static_cast<float>(y) + 0.5f - cy;
        // Only across the circle holding its visible pixels.
        const float half = std::sqrt(std::max(0.0f, blit.reach * blit.reach - dy * dy));
        const int from = std::max(x0, static_cast<int>(std::floor(cx - half)));
        const int to = std::min(x1, static_cast<int>(std::ceil(cx + half)));
        // Turned back (SDL turns clockwise, y down), then flipped: the picture pixel is
        // (u, v) = row + x * step, computed afresh for each pixel (the same wherever a clip
        // starts the row).
        const float rowU = sn * dy + halfW, rowV = flipY * cs * dy + halfH;
        const float stepU = cs, stepV = -flipY * sn;
        for (int x = from; x < to; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float u = stepU * dx + rowU, v = stepV * dx + rowV;
            if (!(u > -1 && v > -1 && u < fw && v < fh)) continue;
            // Truncation is the floor here: both are above -1.
            const int iu = static_cast<int>(u + 1) - 1, iv = static_cast<int>(v + 1) - 1;
            const Uint32 fu = static_cast<Uint32>((u - static_cast<float>(iu)) * 128);
            const Uint32 fv = static_cast<Uint32>((v - static_cast<float>(iv)) * 128);
            Uint32 texels[4];
            if (iu >= 0 && iv >= 0 && iu + 1 < sw && iv + 1 < sh) {
                const auto* top = reinterpret_cast<const Uint32*>(pixels + iv * pitch) + iu;
                const auto* bottom =
                    reinterpret_cast<const Uint32*>(pixels + (iv + 1) * pitch) + iu;
                texels[0] = top[0], texels[1] = top[1], texels[2] = bottom[0];
                texels[3] = bottom[1];
            } else {  // at the edge: outside is transparent
                for (int k = 0; k < 4; ++k) {
                    const int tx = iu + (k & 1), ty = iv + (k >> 1);
                    texels[k] = tx < 0 || ty < 0 || tx >= sw || ty >= sh
                                    ? 0
                                    : reinterpret_cast<const Uint32*>(pixels + ty * pitch)[tx];
                }
            }
            if (!((texels[0] | texels[1] | texels[2] | texels[3]) & amask)) continue;
            const Uint32 weights[4] = {(128 - fu) * (128 - fv), fu * (128 - fv), (128 - fu) * fv,
                                       fu * fv};
            Uint32 accA = 0, acc0 = 0, acc1 = 0, acc2 = 0;
            for (int k = 0; k < 4; ++k) {
                const Uint32 t = texels[k];
                const Uint32 wa = weights[k] * ((t & amask) >> ashift);  // < 2^22
                accA += wa;
                const Uint32 w8 = wa >> 8;
                acc0 += w8 * ((t >> shift0) & 0xFF);
                acc1 += w8 * ((t >> shift1) & 0xFF);
                acc2 += w8 * ((t >> shift2) & 0xFF);
            }
            // accA / 2^14: alpha 0..255; acc / 2^6 / 255: premultiplied colour 0..255.
            const Uint32 alpha = std::min<Uint32>(255, (accA + 8192) >> 14);
            const Uint32 srcA = (alpha * alphaMod + 127) / 255;
            if (!srcA) continue;
            Uint32& d = row[x];
            const Uint32 keep = 255 - srcA;
            const auto channel = [&](Uint32 sum, Uint32 mod, int shift) {
                const Uint32 premul = std::min<Uint32>(255, ((sum >> 6) + 127) / 255);
                const Uint32 put = premul * mod * alphaMod / 65025;
                const Uint32 below = (d >> shift) & 0xFF;
                return std::min<Uint32>(255, put + (below * keep + 127) / 255) << shift;
            };
            d = (d & others) | channel(acc0, mod0, shift0) | channel(acc1, mod1, shift1) |
                channel(acc2, mod2, shift2);
        }
    }
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
}

}  // namespace pisti
