#pragma once

#include "RouteResolver.h"

class CConnectionList;
class CPEList;

// Reaches a PE of the active map from the connected host: under the map's routing tables when the
// "use routing tables" preference is on and they lead there, otherwise (when allowed) by programming a
// route to it and addressing it with the all-ones destination ID of the current size.
class CMapRouteResolver : public CRouteResolver
{
public:
    // The watch window only looks routes up: programming one between its polls would change the switches.
    enum class Mode
    {
        kLookUpOrProgram,
        kLookUpOnly
    };

    explicit CMapRouteResolver(Mode mode = Mode::kLookUpOrProgram) : m_mode(mode) {}
    void SetLists(const CPEList* pes, const CConnectionList* conns)
    {
        m_pes = pes;
        m_conns = conns;
    }
    void SetUseRoutingTables(const bool* flag) { m_useTables = flag; }
    bool Resolve(const CPEPrimitive& pe, PEAddress& address) override;

private:
    bool Program(const CPEPrimitive& host, const CPEPrimitive& pe, PEAddress& address);

    Mode m_mode;
    const CPEList* m_pes = nullptr;
    const CConnectionList* m_conns = nullptr;
    const bool* m_useTables = nullptr;
};
