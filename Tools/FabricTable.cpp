#include "FabricTable.h"

#include <deque>

namespace
{
bool IsPlaceholder(const RioPE& pe)
{
    return pe.ulUsed == 0 || (pe.ulType & TWFM_PE_NULL) != 0;
}

bool Joins(const RioNetwork& net, const RioConnection& c)
{
    return c.ulUsed != 0 && c.ulPEA < net.ulNumPEs && c.ulPEB < net.ulNumPEs;
}

// For each PE, the PEs one working link away.
std::vector<std::vector<uint32_t>> Neighbours(const RioNetwork& net)
{
    std::vector<std::vector<uint32_t>> out(net.ulNumPEs);
    for (uint32_t i = 0; i < net.ulNumConns; ++i)
    {
        const RioConnection& c = net.pConns[i];
        if (!Joins(net, c) || c.ulStatus == eTWFM_LinkDown)
            continue;
        out[c.ulPEA].push_back(c.ulPEB);
        out[c.ulPEB].push_back(c.ulPEA);
    }
    return out;
}

const char* TypeText(const RioPE& pe)
{
    if (pe.ulType & TWFM_PE_UNKNOWN)
        return "unknown";
    return (pe.ulType & TWFM_PE_SWITCH) ? "switch" : "endpoint";
}

const char* StatusText(uint32_t status)
{
    return status == eTWFM_LinkDown ? "down" : status == eTWFM_LinkIntermittent ? "intermittent" : "up";
}

void PrintPE(uint32_t node, const RioPE& pe, int32_t hops, std::FILE* out)
{
    char id[8] = "-";
    if (pe.ulHasDestID && !(pe.ulType & TWFM_PE_UNKNOWN))
        std::snprintf(id, sizeof id, pe.ulUseLongDestIDs ? "%04Xh" : "%02Xh",
                      pe.ulUseLongDestIDs ? pe.wLongDestID : pe.wDestID);
    char hop[16] = "-";
    if (node == 0)
        std::snprintf(hop, sizeof hop, "local");
    else if (hops >= 0)
        std::snprintf(hop, sizeof hop, "%d", static_cast<int>(hops));
    std::fprintf(out, "  %4u  %-7s  %-5s  %04Xh   %04Xh   %-8s  %5u\n", node, id, hop, pe.wDeviceID,
                 pe.wVendorID, TypeText(pe), pe.ulNumPorts);
}

void PrintPEs(const RioNetwork& net, std::FILE* out)
{
    const std::vector<int32_t> hops = FabricHopCounts(net);
    uint32_t count = 0;
    for (uint32_t i = 0; i < net.ulNumPEs; ++i)
        count += IsPlaceholder(net.pPEs[i]) ? 0 : 1;
    std::fprintf(out, "PEs found: %u\n    PE  dest ID  hops   device  vendor  type      ports\n", count);
    for (uint32_t i = 0; i < net.ulNumPEs; ++i)
        if (!IsPlaceholder(net.pPEs[i]))
            PrintPE(i, net.pPEs[i], hops[i], out);
}

void PrintConnections(const RioNetwork& net, std::FILE* out)
{
    std::vector<const RioConnection*> shown;
    uint32_t open = 0;
    for (uint32_t i = 0; i < net.ulNumConns; ++i)
    {
        const RioConnection& c = net.pConns[i];
        if (!Joins(net, c))
            continue;
        if (IsPlaceholder(net.pPEs[c.ulPEA]) || IsPlaceholder(net.pPEs[c.ulPEB]))
            ++open;
        else
            shown.push_back(&c);
    }
    std::fprintf(out, "Connections: %zu (ports without a partner: %u)\n", shown.size(), open);
    for (const RioConnection* c : shown)
        std::fprintf(out, "  %4u:%-3u -- %4u:%-3u  %s\n", c->ulPEA, c->ulPortA, c->ulPEB, c->ulPortB,
                     StatusText(c->ulStatus));
}
} // namespace

std::vector<int32_t> FabricHopCounts(const RioNetwork& net)
{
    std::vector<int32_t> hops(net.ulNumPEs, -1);
    if (net.ulNumPEs == 0)
        return hops;
    const std::vector<std::vector<uint32_t>> next = Neighbours(net);
    // Links from the host, breadth first; only the host and switches pass a request on.
    std::vector<int32_t> links(net.ulNumPEs, -1);
    links[0] = 0;
    std::deque<uint32_t> queue{0};
    while (!queue.empty())
    {
        const uint32_t node = queue.front();
        queue.pop_front();
        if (node != 0 && !(net.pPEs[node].ulType & TWFM_PE_SWITCH))
            continue;
        for (uint32_t far : next[node])
            if (links[far] < 0)
            {
                links[far] = links[node] + 1;
                queue.push_back(far);
            }
    }
    hops[0] = 0;
    for (uint32_t i = 1; i < net.ulNumPEs; ++i)
        hops[i] = links[i] > 0 ? links[i] - 1 : -1;
    return hops;
}

void PrintFabricTable(const RioNetwork& net, std::FILE* out)
{
    PrintPEs(net, out);
    PrintConnections(net, out);
}
