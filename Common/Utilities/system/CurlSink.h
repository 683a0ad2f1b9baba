#pragma once

#include "InternetTransfer.h"

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <functional>

// Where the bytes of a curl transfer go, how far it got, and what went wrong on the way.
struct CurlSink
{
    // Takes each piece as it arrives; false stops the transfer as a store failure.
    std::function<bool(const uint8_t*, size_t)> store;
    const TransferProgress* progress = nullptr;
    uint64_t limit = 0; // the most bytes taken; 0: no limit
    uint64_t expected = 0;
    uint64_t received = 0;
    bool tooLarge = false;
    bool storeFailed = false;

    // Hands the transfer's data and its progress to this sink.
    void Attach(CURL* curl);
};
