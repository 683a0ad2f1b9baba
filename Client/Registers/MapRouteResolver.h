#pragma once

#include "RouteResolver.h"

#include <string>

class CConnectionList;
class CPEList;
class CRioHal;

// Reaches a PE of the active map from the connected host, in one of three ways (see Mode): under the
// map's routing tables, or by programming a route to the PE and addressing it with the all-ones
// destination ID of the current size.
class CMapRouteResolver : public CRouteResolver
{
public:
    static constexpr const char* kNoRouteConfigured = "Unable to configure routing tables.\n";
    static constexpr const char* kNoRouteFound = "Unable to find a route to that PE.\n";

    enum class Mode
    {
        // The register windows: under the tables when the "use routing tables" preference is on and they
        // lead there, otherwise by a route programmed under a working window (the ID size preferred).
        kLookUpOrProgram,
        // The watch window only looks routes up: programming one between its polls would change the
        // switches.
        kLookUpOnly,
        // The view's commands: a PE with an ID of its own under the tables (edited ones too), one without
        // by a route programmed at the framework's ID size.
        kByOwnID
    };

    explicit CMapRouteResolver(CRioHal& hal, Mode mode = Mode::kLookUpOrProgram) : m_hal(hal), m_mode(mode) {}
    CMapRouteResolver(CRioHal& hal, Mode mode, const CPEList& pes, const CConnectionList& conns)
        : m_hal(hal), m_mode(mode), m_pes(&pes), m_conns(&conns)
    {
    }
    void SetLists(const CPEList* pes, const CConnectionList* conns)
    {
        m_pes = pes;
        m_conns = conns;
    }
    void SetUseRoutingTables(const bool* flag) { m_useTables = flag; }
    // Shows the failure, where there is one to tell, and returns false when the PE cannot be reached.
    bool Resolve(const CPEPrimitive& pe, PEAddress& address) override;

private:
    // False with the text to show, empty where the register windows stay silent.
    bool Reach(const CPEPrimitive& pe, PEAddress& address, std::string& failure) const;
    bool ReachByOwnID(const CPEPrimitive* host, const CPEPrimitive& pe, PEAddress& address,
                      std::string& failure) const;
    bool LookUp(const CPEPrimitive& host, const CPEPrimitive& pe, bool editedTables,
                PEAddress& address) const;
    bool Program(const CPEPrimitive& host, const CPEPrimitive& pe, bool largeIds, PEAddress& address) const;

    CRioHal& m_hal;
    Mode m_mode;
    const CPEList* m_pes = nullptr;
    const CConnectionList* m_conns = nullptr;
    const bool* m_useTables = nullptr;
};
