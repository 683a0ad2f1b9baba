#pragma once

#include <cstdint>

// Ports and addresses of the probe links. They are settings (the user's "Preferences") so that a
// probe on another port can be reached and tests can use free loopback ports.
struct ProbeLinkSettings
{
    uint16_t serverPort = 15000;            // "ProbeServerPort": the server's TCP and UDP port
    uint16_t localUdpPort = 15000;          // "ProbeLocalUdpPort": local port of the UDP request socket
    uint16_t searchPort = 15001;            // "ProbeSearchPort": where the probe search is broadcast
    uint16_t searchReplyPort = 15002;       // "ProbeSearchReplyPort": where search answers arrive
    uint32_t broadcastAddress = 0xFFFFFFFF; // "ProbeBroadcastAddress", dotted text; host order here

    // The stored values, each falling back to the default above.
    static ProbeLinkSettings Read();
};
