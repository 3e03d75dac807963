// SPDX-License-Identifier: GPL-3.0-or-later
/* Reads the game's standard output and, at each `screen NAME` line (a script's `print
 * screen`), saves what the game's window shows on the display as OUTDIR/grab-N.png (N from 1):
 * the frames the window was given, as opposed to a screenshot, which draws the frame anew.
 * Every line read is passed on to standard output.
 * cc -O2 -o window_grab window_grab.c -lX11 $(pkg-config --cflags --libs sdl2 SDL2_image) */
#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>

/* The largest viewable top-level window (the game's: the display holds nothing else). */
static Window GameWindow(Display* display, int* w, int* h) {
    Window root = DefaultRootWindow(display), parent, *children = NULL, best = 0;
    unsigned int count = 0;
    long most = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
        if ((long)a.width * a.height > most) {
            most = (long)a.width * a.height;
            best = children[i];
            *w = a.width;
            *h = a.height;
        }
    }
    if (children) XFree(children);
    return best;
}

static int Grab(Display* display, const char* file) {
    int w = 0, h = 0;
    Window window = GameWindow(display, &w, &h);
    if (!window) return 0;
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!image) return 0;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            Uint8* q = (Uint8*)out->pixels + y * out->pitch + x * 4;
            q[0] = (Uint8)((p & image->red_mask) >> 16);
            q[1] = (Uint8)((p & image->green_mask) >> 8);
            q[2] = (Uint8)(p & image->blue_mask);
            q[3] = 255;
        }
    XDestroyImage(image);
    const int ok = IMG_SavePNG(out, file) == 0;
    SDL_FreeSurface(out);
    return ok;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: game | window_grab OUTDIR\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "window_grab: cannot open the display\n");
        return 2;
    }
    char line[4096], file[4200];
    int n = 0, status = 0;
    while (fgets(line, sizeof line, stdin)) {
        fputs(line, stdout);
        fflush(stdout);
        if (strncmp(line, "screen ", 7) != 0) continue;
        snprintf(file, sizeof file, "%s/grab-%d.png", argv[1], ++n);
        if (!Grab(display, file)) {
            fprintf(stderr, "window_grab: no window to grab for %s\n", file);
            status = 1;
        }
    }
    XCloseDisplay(display);
    return status;
}
