#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the tarnwick program is told on its command line.
struct TarnwickCommandLine
{
    // "/RegServer" or "-RegServer", "/UnregServer" or "-UnregServer", in any case.
    bool registerServer = false;
    bool unregisterServer = false;
    // A map file to open.
    std::string mapPath;
    // "--tcp A:N" or "--udp A:N": connect at start to the probe server at IPv4 address A, port N, as
    // the connection dialog's Internet page does (dialog kind 3 or 4; 0: no connection at start).
    int32_t connectDialogKind = 0;
    uint32_t connectAddress = 0; // host order
    uint16_t connectPort = 0;
    bool help = false;

    // False with a reason for anything else.
    static bool Parse(const std::vector<std::string>& args, TarnwickCommandLine& out, std::string& error);
    static const char* Usage();
};
