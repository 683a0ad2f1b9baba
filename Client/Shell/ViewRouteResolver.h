#pragma once

#include "RouteResolver.h"

#include <string>

class CNetworkModel;

// How a command reaches a PE of the active map for maintenance: a PE without an ID of its own through a
// route programmed from the connected host and the all-ones ID of the current size; any other PE by the
// destination ID and hop count under the map's routing tables.
class CViewRouteResolver : public CRouteResolver
{
public:
    static constexpr const char* kNoRouteConfigured = "Unable to configure routing tables.\n";
    static constexpr const char* kNoRouteFound = "Unable to find a route to that PE.\n";

    explicit CViewRouteResolver(const CNetworkModel& model) : m_model(model) {}

    // Shows the failure and returns false when the PE cannot be reached.
    bool Resolve(const CPEPrimitive& pe, PEAddress& address) override;

    // The same without a message: false with the text to show.
    static bool Reach(const CNetworkModel& model, const CPEPrimitive& pe, PEAddress& address,
                      std::string& failure);

private:
    const CNetworkModel& m_model;
};
