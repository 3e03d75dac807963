// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether two PNG files show the same picture but for filtering: a pixel of either counts as
 * different only when no pixel within one step of it in the other comes within LEVELS (default
 * 48) in every channel, so edges placed a fraction of a pixel apart or blended otherwise pass,
 * and anything drawn, left out or left behind does not. Prints the count and where; status 1
 * when any differ. MASK.png (if named) shows A dimmed with the differing pixels in red.
 * cc -O2 -o png_near png_near.c $(pkg-config --cflags --libs sdl2 SDL2_image) */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>

static int Near(const SDL_Surface* a, const SDL_Surface* b, int x, int y, int levels) {
    const Uint8* p = (const Uint8*)a->pixels + y * a->pitch + x * 4;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int u = x + dx, v = y + dy;
            if (u < 0 || v < 0 || u >= b->w || v >= b->h) continue;
            const Uint8* q = (const Uint8*)b->pixels + v * b->pitch + u * 4;
            if (abs(p[0] - q[0]) <= levels && abs(p[1] - q[1]) <= levels &&
                abs(p[2] - q[2]) <= levels)
                return 1;
        }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        fprintf(stderr, "usage: png_near A.png B.png [LEVELS [MASK.png]]\n");
        return 2;
    }
    const int levels = argc >= 4 ? atoi(argv[3]) : 48;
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
    long differing = 0;
    int x0 = a->w, x1 = -1, y0 = a->h, y1 = -1;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const int same = Near(a, b, x, y, levels) && Near(b, a, x, y, levels);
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
    printf("%ld of %d pixels differ beyond filtering (%d levels)", differing, a->w * a->h, levels);
    if (differing) printf(", within x %d..%d, y %d..%d", x0, x1, y0, y1);
    printf("\n");
    if (mask && IMG_SavePNG(mask, argv[4]) != 0) fprintf(stderr, "png_near: %s\n", SDL_GetError());
    return differing ? 1 : 0;
}
