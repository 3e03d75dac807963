// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether two PNG files show the same picture but for filtering: a pixel of either counts as
 * different only when, in some channel, it lies more than LEVELS (default 24) outside what the
 * pixels within one step of it in the other span. An edge placed a fraction of a pixel apart or
 * blended otherwise passes (its pixels are mixes of their neighbours); anything drawn, left out
 * or left behind does not. Of those, the ones whose eight neighbours differ too are counted as
 * patches: thin lines and glyph edges filtered otherwise are one or two pixels wide, anything
 * missing or left behind is wider. Status 1 when there are patches. Prints the count and where.
 * MASK.png (if named) shows A dimmed with the differing pixels in red.
 * cc -O2 -o png_near png_near.c $(pkg-config --cflags --libs sdl2 SDL2_image) */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>

static int Near(const SDL_Surface* a, const SDL_Surface* b, int x, int y, int levels) {
    const Uint8* p = (const Uint8*)a->pixels + y * a->pitch + x * 4;
    for (int k = 0; k < 3; ++k) {
        int low = 255, high = 0;
        for (int v = y - 1; v <= y + 1; ++v)
            for (int u = x - 1; u <= x + 1; ++u) {
                if (u < 0 || v < 0 || u >= b->w || v >= b->h) continue;
                const int c = ((const Uint8*)b->pixels + v * b->pitch + u * 4)[k];
                if (c < low) low = c;
                if (c > high) high = c;
            }
        if (p[k] < low - levels || p[k] > high + levels) return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        fprintf(stderr, "usage: png_near A.png B.png [LEVELS [MASK.png]]\n");
        return 2;
    }
    const int levels = argc >= 4 ? atoi(argv[3]) : 24;
    SDL_Surface* a0 = IMG_Load(argv[1]);
    SDL_Surface* b0 = IMG_Load(argv[2]);
    if (!a0 || !b0) {
        fprintf(stderr, "png_near: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Surface* a = SDL_ConvertSurfaceFormat(a0, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* b = SDL_ConvertSurfaceFormat(b0, SDL_PIXELFORMAT_RGBA32, 0);
    if (a->w != b->w || a->h != b->h) {
        printf("size %dx%d vs %dx%d\n", a->w, a->h, b->w, b->h);
        return 1;
    }
    SDL_Surface* mask = argc == 5 ? SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0) : NULL;
    long differing = 0, patches = 0;
    int x0 = a->w, x1 = -1, y0 = a->h, y1 = -1;
    unsigned char* off = calloc((size_t)a->w * a->h, 1);
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const int same = Near(a, b, x, y, levels) && Near(b, a, x, y, levels);
            off[y * a->w + x] = !same;
            if (mask) {
                Uint8* m = (Uint8*)mask->pixels + y * mask->pitch + x * 4;
                if (same)
                    m[0] /= 4, m[1] /= 4, m[2] /= 4;
                else
                    m[0] = 255, m[1] = m[2] = 0;
            }
            if (same) continue;
            ++differing;
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
        }
    for (int y = 1; y + 1 < a->h; ++y)
        for (int x = 1; x + 1 < a->w; ++x) {
            int all = 1;
            for (int v = y - 1; v <= y + 1 && all; ++v)
                for (int u = x - 1; u <= x + 1; ++u) all &= off[v * a->w + u];
            patches += all;
        }
    free(off);
    printf("%ld of %d pixels differ beyond filtering (%d levels), %ld in patches", differing,
           a->w * a->h, levels, patches);
    if (differing) printf(", within x %d..%d, y %d..%d", x0, x1, y0, y1);
    printf("\n");
    if (mask && IMG_SavePNG(mask, argv[4]) != 0) fprintf(stderr, "png_near: %s\n", SDL_GetError());
    return patches ? 1 : 0;
}
