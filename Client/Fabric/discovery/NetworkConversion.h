#pragma once

#include "FrameworkTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CConnectionList;
class CConnectionPrimitive;
class CPEList;
class CPEPrimitive;

// A framework network container with arrays of its own: what the framework walks or fills.
struct NetworkContainer
{
    std::vector<RioPE> PEs;
    std::vector<RioConnection> Connections;
    RioNetwork Network{};

    // Records for pes PEs and conns connections, each initialised, the counts 0.
    void Allocate(uint32_t pes, uint32_t conns);
    // Frees the route lists and masks the records hold.
    ~NetworkContainer();
};

// The network model and the framework's container, both ways: the previous map handed to the walk (no
// ports, routes or multicast data), and the walk's records turned back into PEs and connections with
// their ports, routing tables and multicast capabilities and masks. Linear in the number of records.
class CNetworkConversion
{
public:
    static void ToRecord(const CPEPrimitive& pe, RioPE& record);
    static void ToRecord(const CConnectionPrimitive& conn, RioConnection& record);
    static void ToContainer(const CPEList& pes, const CConnectionList& conns, NetworkContainer& out);

    // host: the connected host PE whose link the new host record takes over (may be null).
    static std::unique_ptr<CPEPrimitive> FromRecord(const RioPE& record, const CPEPrimitive* host);
    static std::unique_ptr<CConnectionPrimitive> FromRecord(const RioConnection& record, int32_t id);
    static void FromContainer(const RioNetwork& net, const CPEPrimitive* host, CPEList& pes,
                              CConnectionList& conns);

private:
    static void PortsFromRecord(const RioPE& record, CPEPrimitive& pe);
    static void RoutesFromRecord(const RioPE& record, CPEPrimitive& pe);
    static void MulticastFromRecord(const RioPE& record, CPEPrimitive& pe);
};
