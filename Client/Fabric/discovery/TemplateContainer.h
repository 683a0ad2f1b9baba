#pragma once

#include "NetworkConversion.h"

class CConnectionList;
class CPEList;
class CPEPrimitive;

// The template map as the framework's container for configuration from a template: the PE records of
// the discovery conversion with their ports and a route list for every routing table, and the
// connections with their link states.
class CTemplateContainer
{
public:
    static void Build(const CPEList& pes, const CConnectionList& conns, NetworkContainer& out);

private:
    static void PortsToRecord(const CPEPrimitive& pe, RioPE& record);
    static void RoutesToRecord(const CPEPrimitive& pe, RioPE& record);
};
