#include "ChunkedRun.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void RunChunks(size_t chunks, int threads, const std::function<void(size_t chunk)>& work)
{
    std::atomic<size_t> next{0};
    const auto run = [&]
    {
        for (size_t c = next++; c < chunks; c = next++)
        {
            work(c);
        }
    };
    std::vector<std::thread> helpers;
    try
    {
        for (int t = 1; t < threads && size_t(t) < chunks; ++t)
        {
            helpers.emplace_back(run);
        }
    }
    catch (const std::system_error&)
    {
        // Fewer helpers: the calling thread runs what is left.
    }
    run();
    for (std::thread& helper : helpers)
    {
        helper.join();
    }
}
