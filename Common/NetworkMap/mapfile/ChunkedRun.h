#pragma once

#include <cstddef>
#include <functional>

// Runs work(0) .. work(chunks - 1), each once, on up to `threads` threads of which the calling thread is
// one; returns when all have run. The threads take the next chunk in turn, so chunks of uneven cost
// spread evenly. When no thread can be started, the calling thread runs them all.
void RunChunks(size_t chunks, int threads, const std::function<void(size_t chunk)>& work);
