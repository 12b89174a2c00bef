#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quarvel::bench {

// Medians over `runs` calls of the wall time and of the processor time (all threads of the
// process), in seconds; setup runs before each call, outside the timing. Other load on the
// machine stretches wall times but leaves the processor time nearly alone.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

// Both clocks read at once; the difference of two readings times what ran between them, so that a
// measured call can time its own steps as well.
inline Timing clockReading()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
            double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9};
}

inline Timing operator-(const Timing &to, const Timing &from)
{
    return {to.wall - from.wall, to.cpu - from.cpu};
}

inline Timing &operator+=(Timing &sum, const Timing &part)
{
    sum.wall += part.wall;
    sum.cpu += part.cpu;
    return sum;
}

inline Timing medianTimes(int runs, const std::function<void()> &setup, const std::function<void()> &work)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        if (setup)
            setup();
        const Timing start = clockReading();
        work();
        const Timing took = clockReading() - start;
        walls.push_back(took.wall);
        cpus.push_back(took.cpu);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

inline double medianSeconds(int runs, const std::function<void()> &setup, const std::function<void()> &work)
{
    return medianTimes(runs, setup, work).wall;
}

// Bytes the allocator hands out right now; glibc's counters only, 0 elsewhere.
inline std::size_t allocatedBytes()
{
#if defined(__GLIBC__)
    return mallinfo2().uordblks + mallinfo2().hblkhd;
#else
    return 0;
#endif
}

} // namespace quarvel::bench
