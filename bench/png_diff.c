// SPDX-License-Identifier: GPL-3.0-or-later
/* Counts the pixels two PNG files differ in, and the largest channel difference.
 * cc -O2 -o png_diff png_diff.c $(pkg-config --cflags --libs sdl2 SDL2_image) */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>

// Both pictures are loaded and converted to one RGBA byte layout, so a single loop can compare
// them byte by byte, alpha included. Pictures of unequal size are reported before any pixel is
// read. The exit status is 0 when nothing differs, 1 when pixels or sizes differ, and 2 for wrong
// arguments or a file that does not load.
int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: png_diff A.png B.png\n");
        return 2;
    }
    SDL_Surface* a0 = IMG_Load(argv[1]);
    SDL_Surface* b0 = IMG_Load(argv[2]);
    if (!a0 || !b0) {
        fprintf(stderr, "png_diff: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Surface* a = SDL_ConvertSurfaceFormat(a0, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* b = SDL_ConvertSurfaceFormat(b0, SDL_PIXELFORMAT_RGBA32, 0);
    if (a->w != b->w || a->h != b->h) {
        printf("size %dx%d vs %dx%d\n", a->w, a->h, b->w, b->h);
        return 1;
    }
    long differing = 0;
    // The box starts inside out, so the first differing pixel sets all four bounds: one at x 5
    // gives 5..5.
    int worst = 0, x0 = a->w, x1 = -1, y0 = a->h, y1 = -1;
    for (int y = 0; y < a->h; ++y) {
        // Rows are stepped by pitch because a surface may pad them beyond w * 4 bytes.
        const Uint8* p = (const Uint8*)a->pixels + y * a->pitch;
        const Uint8* q = (const Uint8*)b->pixels + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4) {
            int any = 0;
            for (int k = 0; k < 4; ++k) {
                const int d = abs(p[x + k] - q[x + k]);
                if (d) any = 1;
                if (d > worst) worst = d;
            }
            differing += any;
            if (any) {
                if (x / 4 < x0) x0 = x / 4;
                if (x / 4 > x1) x1 = x / 4;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
        }
    }
    printf("%ld of %d pixels differ, by up to %d", differing, a->w * a->h, worst);
    if (differing) printf(", within x %d..%d, y %d..%d", x0, x1, y0, y1);
    printf("\n");
    return differing ? 1 : 0;
}
