#pragma once

#include "ProbeLinkSettings.h"

#include <cstdint>
#include <string>
#include <vector>

class CProbeConnection;

// What the command-line tools are told on their command line: which probe server to reach over TCP
// and, for discovery, whether to enumerate.
struct ProbeToolOptions
{
    std::string address = "127.0.0.1";
    uint32_t serverAddress = 0x7F000001; // host order, from address
    uint16_t port = 0;                   // 0: the ProbeServerPort setting
    bool enumerate = false;
    std::vector<uint32_t> scanIds; // tried in turn where a PE does not answer to the probe's own ID
};

// Reads "--address A" (dotted IPv4), "--port N" and, when allowDiscovery, "--enumerate" and
// "--scan X,Y,..." (8-bit hexadecimal destination IDs); false on anything else.
bool ParseProbeToolOptions(int argc, char** argv, bool allowDiscovery, ProbeToolOptions& options);

// The stored link settings with the options' server port in place of the stored one.
ProbeLinkSettings ProbeToolLinkSettings(const ProbeToolOptions& options);

// Connects to the options' server over TCP; a failure has already been shown through the prompt.
bool ConnectProbeTool(const ProbeToolOptions& options, CProbeConnection& connection);
