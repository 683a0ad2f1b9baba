#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPEPrimitive;

// The "Destination ID Ambiguity" dialog's rules: for each end of a route, the PE's own ID and its VDIDs
// of the current size to choose from, the first chosen at the start.
class CDestIDAmbiguityLogic
{
public:
    struct Item
    {
        std::string Text;
        uint16_t ID = 0;
    };
    struct Side
    {
        std::string Label;
        std::vector<Item> Items;
        bool Enabled = true;
    };

    void Start(const CPEPrimitive& source, const CPEPrimitive& target);
    // A selection change in the left (source) or right (target) list.
    void Select(bool source, size_t index);

    const Side& Source() const { return m_source; }
    const Side& Target() const { return m_target; }
    uint16_t GetSourceDestID() const { return m_sourceID; }
    uint16_t GetTargetDestID() const { return m_targetID; }

private:
    static Side SideOf(const CPEPrimitive& pe);

    Side m_source;
    Side m_target;
    uint16_t m_sourceID = 0;
    uint16_t m_targetID = 0;
};
