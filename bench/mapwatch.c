/* Launches a program on the X display of $DISPLAY and reports, on one line, the milliseconds from
 * the launch to the map of its first top-level window (the X server's MapNotify) and the process's
 * peak resident memory (VmHWM, KiB) a given time after that map; then ends the program.
 * Usage: mapwatch SETTLE_MS COMMAND [ARGS...]    prints "MAP_MS HWM_KIB", or "- -" on failure.
 * Built by bench/startup.sh; only one program should map windows on the display meanwhile. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long peakKiB(pid_t pid) {
    char path[64], line[256];
    long kib = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0) kib = strtol(line + 6, NULL, 10);
    fclose(f);
    return kib;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: mapwatch SETTLE_MS COMMAND [ARGS...]\n");
        return 2;
    }
    const int settleMs = atoi(argv[1]);
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "mapwatch: no display\n");
        return 2;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double mappedAt = -1;
    const int fd = ConnectionNumber(dpy);
    while (mappedAt < 0 && nowMs() - start < 20000) {
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                mappedAt = nowMs();
                break;
            }
        }
        if (mappedAt >= 0) break;
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, 100);
        if (waitpid(child, NULL, WNOHANG) == child) break;
    }
    long hwm = -1;
    if (mappedAt >= 0) {
        usleep((useconds_t)settleMs * 1000);
        hwm = peakKiB(child);
    }
    kill(child, SIGTERM);
    for (int i = 0; i < 50 && waitpid(child, NULL, WNOHANG) == 0; ++i) usleep(20000);
    if (waitpid(child, NULL, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
    }
    XCloseDisplay(dpy);
    if (mappedAt < 0 || hwm < 0) {
        printf("- -\n");
        return 1;
    }
    printf("%.1f %ld\n", mappedAt - start, hwm);
    return 0;
}
