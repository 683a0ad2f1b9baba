#pragma once

#include "PEAddress.h"

class CPEPrimitive;

// Finds how to reach a PE before a register or memory access (under the map's routing tables, or by
// programming a route). Reports its own failures to the user and returns false.
class CRouteResolver
{
public:
    virtual ~CRouteResolver() = default;
    virtual bool Resolve(const CPEPrimitive& pe, PEAddress& address) = 0;
};
