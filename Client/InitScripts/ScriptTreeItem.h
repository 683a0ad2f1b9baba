#pragma once

#include <cstdint>
#include <string>

class CPEPrimitive;

// One item of the generator's tree: what it stands for and whether it is checked. Items are kept in
// tree order, each naming its parent (-1 for a node).
struct CScriptTreeItem
{
    enum Kind : int32_t
    {
        kNode = 0,
        kRegisterRoot = 1,
        kRegisterFile = 2,
        kRegisterSet = 3,
        kRegister = 4,
        kRoutingRoot = 5,
        kRoutingTable = 6,
        kPortRoot = 7,
        kPort = 8,
        kDestIDs = 9
    };

    int32_t kind = kNode;
    int32_t parent = -1;
    bool checked = true;
    std::string text{};
    int32_t nodeId = 0;
    CPEPrimitive* pe = nullptr;
    // Registers: 1 = maintenance register
    int32_t registerKind = 1;
    uint32_t offset = 0;
    bool memSpace = false;
    bool readOnly = false;
    uint64_t localAddr = 0;
    uint64_t rioAddr = 0;
    // Routing tables: the table slot; ports: the port and its speed
    uint8_t port = 0;
    uint16_t speedMHz = 0;
};
