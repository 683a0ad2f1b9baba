#pragma once

#include <cstdint>
#include <string>

// One initialisation command as the generator makes it and the replay runs it; the operation picks
// which of the fields after the address are used.
struct CScriptCommand
{
    enum Operation : uint32_t
    {
        kComment = 0,
        kSetDest = 1,
        kMaintW = 2,
        kRoute = 3,
        kSetSpeed = 4,
        kInitRT = 5
    };

    uint32_t op = kComment;
    uint16_t vendorId = 0;
    uint16_t deviceId = 0;
    uint32_t destId = 0;
    uint8_t hopCount = 0;
    // SetDest
    uint16_t shortId = 0;
    uint16_t longId = 0;
    // MaintW
    uint32_t offset = 0;
    uint32_t value = 0;
    // Route and InitRT (table); Route and SetSpeed (port)
    uint8_t table = 0;
    uint8_t port = 0;
    uint16_t target = 0;
    uint32_t special = 0;
    uint32_t routeType = 0;
    // SetSpeed
    uint16_t speedMHz = 0;
    std::string description;
};

// The output formats of the generator.
enum class ScriptFormat : int32_t
{
    kTarnwick = 0,
    kHeader = 1,
    kRegisterTool = 2,
    kSRecords = 3,
    kCsv = 4
};
