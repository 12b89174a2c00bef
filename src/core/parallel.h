#pragma once

#include <algorithm>
#include <cstdint>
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
template <typename Work>
void inParallel(int count, Work &&work)
{
    std::vector<std::thread> others;
    others.reserve(static_cast<std::size_t>(std::max(count - 1, 0)));
    for (int i = 1; i < count; ++i)
        others.emplace_back([&work, i] { work(i); });
    if (count > 0)
        work(0);
    for (std::thread &t : others)
        t.join();
}

} // namespace quarvel
