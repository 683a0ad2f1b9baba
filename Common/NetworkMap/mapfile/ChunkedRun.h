#pragma once

#include <cstddef>
#include <functional>

// Runs work(0) .. work(chunks - 1), each once, on up to `threads` threads of which the calling thread is
// one, and take(c) on the calling thread in order 0, 1, .. as soon as work(c) is done, so that taking the
// results overlaps the work still running. The threads take the next chunk in turn, so chunks of uneven
// cost spread evenly. A take that returns false ends the run: chunks not yet begun are left out. Returns
// when every thread has finished. When no thread can be started, the calling thread does it all.
void RunChunks(size_t chunks, int threads, const std::function<void(size_t chunk)>& work,
               const std::function<bool(size_t chunk)>& take);

// The threads a run over `items` items pays for: one per itemsPerThread, at most four and at most the
// machine's.
int ThreadsFor(size_t items, size_t itemsPerThread);
