#pragma once

#include "ServerInfoRecord.h"

#include <cstdint>
#include <string>

// Who the simulated probe says it is, what it can do, and the faults it is told to show.
struct ProbeSimConfig
{
    ProbeSimConfig();

    // Listening address and ports; port 0 picks a free one.
    std::string address = "127.0.0.1";
    uint16_t tcpPort = 0;
    uint16_t udpPort = 0;

    // The probe search: the port the identification request comes to (0 picks a free one), the port
    // the answer goes to at the requester's address, and the status the answer reports (1 ready for
    // TCP, 4 ready for UDP, 2 busy, 3 not available).
    uint16_t searchPort = 0;
    uint16_t searchReplyPort = 15002;
    uint8_t searchStatus = 1;

    ServerInfoRecord info;
    // The probe's model in its Assembly Identity (vendor 006Ah): 0001h Probe 1, 0200h Probe 2.0,
    // 0201h Probe 2.1; it also lays out the flash regions.
    uint16_t assemblyId = 0x0001;
    uint32_t capabilityMask = 0x3FF;
    bool answerCapabilities = true; // false: stay silent on the capability request, as old servers do

    // Bad peers: a TCP client whose replies have not moved for this long is dropped; the state of a UDP
    // source (a request begun in its datagrams) is forgotten after this long without a datagram.
    uint32_t stalledClientMs = 30000;
    uint32_t udpSourceIdleMs = 2000;

    // Faults.
    bool refuseConnections = false; // TCP connects are refused, UDP requests ignored
    int32_t dropAfterRequests =
        -1;                    // >= 0: the request after that many gets half its reply, then the link drops
    uint32_t replyDelayMs = 0; // every reply waits this long
};
