// Loaded into the real game with LD_PRELOAD by measure_window.sh: counts heap allocations by
// the library that asked for them, and watches the frames the game presents (by a renderer or
// by updating the window's surface). Over a window of frames after a warm-up it writes: frames
// presented per second, CPU time per frame (every thread of the process), allocations per frame
// by who made them, the time from the program's start to its first and second present (the
// second follows the first loading pass), and the peak memory.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <unistd.h>
#include <execinfo.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);

enum { kGame, kSdl, kDriver, kOther, kKinds };
static const char* const kKindNames[kKinds] = {"game", "SDL", "display driver", "other"};
static atomic_long counts[kKinds];
static atomic_long total;
static int attributing;   // PROBE_ATTRIBUTE=1: who allocates, by a backtrace each time (slow)
// With PROBE_ATTRIBUTE=2, the libraries and game addresses behind the allocations are listed.
enum { kNames = 24 };
static const char* names[kNames];
static atomic_long nameCounts[kNames];
static void* gameAddresses[kNames];
static atomic_long gameAddressCounts[kNames];
static int measuring;
static __thread int inside;
static int ready;
static char program[512];

static double Now(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}
static double startTime;

__attribute__((constructor)) static void Begin(void) {
    startTime = Now(CLOCK_MONOTONIC);
    const char* a = getenv("PROBE_ATTRIBUTE");
    attributing = a ? atoi(a) : 0;
    ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    program[n > 0 ? n : 0] = 0;
    void* warm[2];
    backtrace(warm, 2);   // loads the unwinder now, not inside an allocation
    ready = 1;
}

// The first caller outside the C and C++ runtimes decides whose allocation it is.
static void Note(const char* name, void* address, int kind) {
    for (int i = 0; i < kNames; ++i) {
        if (names[i] == name || !names[i]) {
            names[i] = name;
            ++nameCounts[i];
            break;
        }
    }
    if (kind != kGame) return;
    for (int i = 0; i < kNames; ++i) {
        if (gameAddresses[i] == address || !gameAddresses[i]) {
            gameAddresses[i] = address;
            ++gameAddressCounts[i];
            break;
        }
    }
}

static int Classify(const char* name) {
    if (strcmp(name, program) == 0 || strstr(name, "horotamu")) return kGame;
    if (strstr(name, "libSDL2-") || strstr(name, "libSDL2.")) return kSdl;
    if (strstr(name, "libGL") || strstr(name, "libEGL") || strstr(name, "dri") || strstr(name, "libX") ||
        strstr(name, "libxcb") || strstr(name, "libgallium") || strstr(name, "libLLVM") || strstr(name, "libglapi") ||
        strstr(name, "libdrm") || strstr(name, "libvulkan") || strstr(name, "libwayland"))
        return kDriver;
    return kOther;
}

static int Whose(void) {
    void* frames[12];
    int n = backtrace(frames, 12);
    for (int i = 2; i < n; ++i) {
        Dl_info info;
        if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
        const char* name = info.dli_fname;
        if (strstr(name, "libc.so") || strstr(name, "libstdc++") || strstr(name, "libgcc") || strstr(name, "ld-linux") ||
            strstr(name, "window_probe"))
            continue;
        const int kind = Classify(name);
        if (attributing > 1) Note(name, (void*)((char*)frames[i] - (char*)info.dli_fbase), kind);
        return kind;
    }
    return kOther;
}

static void Count(void) {
    if (!ready || inside) return;
    ++total;
    if (!attributing || !measuring) return;
    inside = 1;
    atomic_fetch_add(&counts[Whose()], 1);
    inside = 0;
}

void* malloc(size_t n) { Count(); return __libc_malloc(n); }
void* calloc(size_t n, size_t s) { Count(); return __libc_calloc(n, s); }
void* realloc(void* p, size_t n) { Count(); return __libc_realloc(p, n); }

static long PeakKilobytes(void) {
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    inside = 1;
    while (f && fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0) kb = atol(line + 6);
    if (f) fclose(f);
    inside = 0;
    return kb;
}

// Called after each frame the game presents, by either way of presenting it.
static void Presented(void) {
    static long presents;
    static double first, second, firstCpu, secondCpu, windowStart, cpuStart;
    static long countsStart[kKinds], totalStart;
    static int done;
    const double now = Now(CLOCK_MONOTONIC);
    ++presents;
    if (presents == 1) first = now - startTime, firstCpu = Now(CLOCK_PROCESS_CPUTIME_ID);
    if (presents == 2) second = now - startTime, secondCpu = Now(CLOCK_PROCESS_CPUTIME_ID);
    const char* warmText = getenv("PROBE_WARMUP_SECONDS");
    const char* spanText = getenv("PROBE_SECONDS");
    const double warm = warmText ? atof(warmText) : 3, span = spanText ? atof(spanText) : 10;
    static long presentsStart;
    if (windowStart == 0 && now - startTime >= warm) {
        windowStart = now;
        cpuStart = Now(CLOCK_PROCESS_CPUTIME_ID);
        presentsStart = presents;
        for (int k = 0; k < kKinds; ++k) countsStart[k] = counts[k];
        totalStart = total;
        measuring = 1;
    } else if (windowStart != 0 && !done && now - windowStart >= span) {
        done = 1;
        measuring = 0;
        const double cpu = Now(CLOCK_PROCESS_CPUTIME_ID) - cpuStart, seconds = now - windowStart;
        const long frames = presents - presentsStart;
        const char* path = getenv("PROBE_OUT");
        inside = 1;
        FILE* out = path ? fopen(path, "w") : stderr;
        fprintf(out, "frames presented: %ld in %.3f s = %.2f per second\n", frames, seconds, frames / seconds);
        fprintf(out, "CPU per frame: %.3f ms (all threads; %.1f%% of one core)\n", 1000 * cpu / frames,
                100 * cpu / seconds);
        fprintf(out, "start to first present: %.0f ms (%.0f ms of CPU)\n", 1000 * first, 1000 * firstCpu);
        fprintf(out, "first to second present (the first loading pass and its frame): %.0f ms (%.0f ms of CPU)\n",
                1000 * (second - first), 1000 * (secondCpu - firstCpu));
        fprintf(out, "heap allocations per frame, all threads: %.3f\n", (double)(total - totalStart) / frames);
        for (int k = 0; attributing && k < kKinds; ++k)
            fprintf(out, "  of them by %s: %.3f\n", kKindNames[k], (double)(counts[k] - countsStart[k]) / frames);
        for (int i = 0; attributing > 1 && i < kNames && names[i]; ++i)
            fprintf(out, "    %s: %ld\n", names[i], (long)nameCounts[i]);
        for (int i = 0; attributing > 1 && i < kNames && gameAddresses[i]; ++i)
            fprintf(out, "    game at +%p: %ld\n", gameAddresses[i], (long)gameAddressCounts[i]);
        fprintf(out, "peak memory: %.1f MB\n", PeakKilobytes() / 1024.0);
        if (out != stderr) fclose(out);
        inside = 0;
    }
}

// An accelerated renderer presents with SDL_RenderPresent; the game's own scaler updates the
// window's surface, whole or by rows.
void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    Presented();
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    const int result = real(window);
    Presented();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static int (*real)(void*, const void*, int);
    if (!real) real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    const int result = real(window, rects, count);
    Presented();
    return result;
}
