/*
 * Spreads numbered chunks over threads through one shared counter, while the calling thread takes
 * the results in order and works on chunks itself whenever the next result is not ready. A flag
 * per chunk passes its result from the worker to the taker.
 */
#include "ChunkedRun.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

void RunChunks(size_t chunks, int threads, const std::function<void(size_t chunk)>& work,
               const std::function<bool(size_t chunk)>& take)
{
    std::atomic<size_t> next{0};
    const std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[chunks]);
    for (size_t c = 0; c < chunks; ++c)
    {
        done[c].store(false, std::memory_order_relaxed);
    }
    // Returns false when no chunk is left to begin.
    const auto workNext = [&]
    {
        const size_t c = next++;
        if (c >= chunks)
        {
            return false;
        }
        work(c);
        // Release pairs with the acquire load below, so take(c) sees everything work(c) wrote.
        done[c].store(true, std::memory_order_release);
        return true;
    };
    std::vector<std::thread> helpers;
    try
    {
        for (int t = 1; t < threads && size_t(t) < chunks; ++t)
        {
            helpers.emplace_back(
                [&]
                {
                    while (workNext())
                    {
                    }
                });
        }
    }
    catch (const std::system_error&)
    {
        // Fewer helpers: the calling thread does what is left.
    }
    for (size_t c = 0; c < chunks; ++c)
    {
        // While another thread finishes chunk c, the calling thread begins a later one.
        while (!done[c].load(std::memory_order_acquire))
        {
            if (!workNext())
            {
                // Every chunk has been begun, and chunk c is still running on a helper.
                std::this_thread::yield();
            }
        }
        if (!take(c))
        {
            // Moving the counter to the end makes workNext fail for every thread; chunks already
            // begun still finish.
            next = chunks;
            break;
        }
    }
    // The helpers use this function's locals by reference, so they must end before it returns.
    for (std::thread& helper : helpers)
    {
        helper.join();
    }
}

int ThreadsFor(size_t items, size_t itemsPerThread)
{
    constexpr int kMostThreads = 4;
    // The library may report 0 when the count is unknown; that becomes 1.
    static const int hardware = std::max(1, int(std::thread::hardware_concurrency()));
    // At 1000 items per thread, 2500 items ask for 2 threads and 999 for 0, raised to 1.
    // itemsPerThread must not be zero.
    return int(std::clamp<size_t>(items / itemsPerThread, 1, size_t(std::min(hardware, kMostThreads))));
}
