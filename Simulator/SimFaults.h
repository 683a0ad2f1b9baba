#pragma once

#include "SimReply.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <span>

// A fault the simulated probe shows in its reply to one request type.
struct SimFault
{
    int32_t status = 0;       // reported in the reply's status word instead of the real outcome
    bool wrongType = false;   // the reply carries the request's own type
    bool wrongLength = false; // four bytes more than the reply should have (the header says so)
    bool wrongEcho = false;   // the first echoed field of the reply differs from the request's
    bool truncated = false;   // the last four bytes the header announces never come
    bool drop = false;        // no reply, and the link is dropped
    uint32_t lateMs = 0;      // the reply is held back this long
    bool once = true;         // used up by the next request of its type
};

// The faults set per request type; the server thread takes them while tests set them.
class CSimFaults
{
public:
    void Set(uint32_t requestType, const SimFault& fault);
    void Clear();
    // The fault for requestType, if one is set.
    bool Take(uint32_t requestType, SimFault& fault);

private:
    std::mutex m_lock;
    std::map<uint32_t, SimFault> m_faults;
};

// Changes reply (a frame in pieces: header, fixed reply header, data) to show fault.
void ApplySimFault(const SimFault& fault, uint32_t requestType, SimReply& reply);
