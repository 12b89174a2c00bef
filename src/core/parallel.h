#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace quarvel {

// How many threads share work of `items` items: 0 requested means one per core, but no more
// than keeps `itemsPerThread` items each; otherwise the number requested, at most one per item.
inline int threadsFor(int items, int itemsPerThread, int requested = 0)
{
    if (requested > 0)
        return std::max(1, std::min(requested, items));
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(std::min(cores, items / std::max(itemsPerThread, 1)), 1, 8);
}

// The first of items 0..items-1 in stretch t when they are cut into `stretches` equal stretches.
inline int stretchStart(int items, int stretches, int t)
{
    return static_cast<int>(std::int64_t(items) * t / stretches);
}

// Runs work(i) for i in [0, count): the first on the calling thread, the others beside it.
// Work that no thread can be had for runs on the calling thread. Every thread is joined before
// this returns, also when work throws; the first exception, by index, is thrown again here, so
// that a failure such as bad_alloc reaches the command instead of ending the process.
template <typename Work>
void inParallel(int count, Work &&work)
{
    if (count <= 0)
        return;
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count));
    auto run = [&work, &failures](int i) {
        try {
            work(i);
        } catch (...) {
            failures[static_cast<std::size_t>(i)] = std::current_exception();
        }
    };
    std::vector<std::thread> others;
    int started = 1;
    try {
        others.reserve(static_cast<std::size_t>(count - 1));
        for (; started < count; ++started)
            others.emplace_back(run, started);
    } catch (const std::exception &) {
        // No thread to be had (or no memory for its handle): the rest runs here.
    }
    run(0);
    for (int i = started; i < count; ++i)
        run(i);
    for (std::thread &t : others)
        t.join();
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace quarvel
