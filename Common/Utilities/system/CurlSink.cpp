/*
 * Connects libcurl's data and progress callbacks to a CurlSink, which travels as the context
 * pointer and so must outlive the transfer.
 */
#include "CurlSink.h"

namespace
{
size_t OnData(char* data, size_t size, size_t count, void* context)
{
    auto* sink = static_cast<CurlSink*>(context);
    const size_t bytes = size * count;
    // Subtracting keeps the sum from overflowing: with limit 100 and 80 received, 20 bytes pass
    // and 21 do not.
    if (sink->limit != 0 && bytes > sink->limit - sink->received)
    {
        sink->tooLarge = true;
        // Any count other than the bytes offered makes curl end the transfer.
        return 0;
    }
    if (!sink->store(reinterpret_cast<const uint8_t*>(data), bytes))
    {
        sink->storeFailed = true;
        return 0;
    }
    sink->received += bytes;
    return bytes;
}

int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* sink = static_cast<const CurlSink*>(context);
    // Nonzero aborts the transfer; without a callback it runs on.
    return sink->progress && *sink->progress && !(*sink->progress)(sink->received, sink->expected) ? 1 : 0;
}
} // namespace

void CurlSink::Attach(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}
