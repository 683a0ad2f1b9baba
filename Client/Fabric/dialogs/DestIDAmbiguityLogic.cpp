/*
 * Builds one list of IDs per route end and keeps the ID picked in each; Start must run before
 * Select, which looks the index up in those lists.
 */
#include "DestIDAmbiguityLogic.h"

#include "PEPrimitive.h"
#include "StringPrintf.h"

CDestIDAmbiguityLogic::Side CDestIDAmbiguityLogic::SideOf(const CPEPrimitive& pe)
{
    Side side;
    side.Label = StringPrintf("Node %d", pe.GetID() + 1);
    side.Items.push_back({StringPrintf("%Xh", pe.GetDestID()), pe.GetDestID()});
    uint16_t id = 0;
    int pos = 0;
    for (bool more = pe.GetFirstVDID(id, pos); more; more = pe.GetNextVDID(id, pos))
        side.Items.push_back({StringPrintf("%Xh (Virtual)", id), id});
    // A PE without VDIDs has just its own ID, so there is nothing to choose.
    side.Enabled = side.Items.size() != 1;
    return side;
}

void CDestIDAmbiguityLogic::Start(const CPEPrimitive& source, const CPEPrimitive& target)
{
    m_source = SideOf(source);
    m_target = SideOf(target);
    m_sourceID = m_source.Items.front().ID;
    m_targetID = m_target.Items.front().ID;
}

void CDestIDAmbiguityLogic::Select(bool source, size_t index)
{
    const Side& side = source ? m_source : m_target;
    // An index past the end keeps the earlier choice.
    if (index < side.Items.size())
        (source ? m_sourceID : m_targetID) = side.Items[index].ID;
}
