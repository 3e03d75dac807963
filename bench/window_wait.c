// SPDX-License-Identifier: GPL-3.0-or-later
/* Waits for the first top-level window to be mapped on the display and prints the moment
 * (CLOCK_REALTIME, nanoseconds) it happened. Started before the program under test, so the
 * MapNotify cannot be missed; gives up after the timeout (seconds, default 20) with status 1.
 * Used by bench/compare.sh: cc -O2 -o window_wait window_wait.c -lX11 */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long NowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char** argv) {
    const double timeout = argc > 1 ? atof(argv[1]) : 20.0;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "window_wait: cannot open the display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    const long long deadline = NowNs() + (long long)(timeout * 1e9);
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect) {
                printf("%lld\n", NowNs());
                return 0;
            }
        }
        const long long left = deadline - NowNs();
        if (left <= 0) return 1;
        poll(&fd, 1, (int)(left / 1000000) + 1);
    }
}
