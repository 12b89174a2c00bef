#include "core/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarvel {
namespace {

TEST(InParallel, RunsEveryPieceOnce)
{
    for (const int count : {0, 1, 2, 7}) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        inParallel(count, [&](int i) { ++runs[static_cast<std::size_t>(i)]; });
        for (const auto &r : runs)
            EXPECT_EQ(r.load(), 1) << count << " pieces";
    }
}

// A piece that throws on another thread used to end the process; now every piece still runs,
// every thread is joined, and the caller gets the first failure by index.
TEST(InParallel, HandsAFailureToTheCaller)
{
    for (const int failing : {0, 1, 3}) {
        std::atomic<int> finished{0};
        try {
            inParallel(4, [&](int i) {
                if (i == failing || i == 3)
                    throw std::runtime_error("piece " + std::to_string(i));
                ++finished;
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(e.what(), "piece " + std::to_string(failing));
        }
        EXPECT_EQ(finished.load(), failing == 3 ? 3 : 2);
    }
}

} // namespace
} // namespace quarvel
