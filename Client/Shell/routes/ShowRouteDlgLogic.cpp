/*
 * Holds the state of a dialog that shows the route between two PEs: for each side a list of
 * destination IDs and the chosen one. SetPEs fills both sides, and every valid choice after that
 * traces the pair anew on the model.
 */
#include "ShowRouteDlgLogic.h"

#include "NetworkModel.h"
#include "StringPrintf.h"

// The base ID comes first, then the virtual ones. PE 4 is labelled "Node 5", and ID 0x1A reads
// "1Ah". An unknown PE gets a label but no items.
CShowRouteDlgLogic::Side CShowRouteDlgLogic::Fill(const CNetworkModel& model, int32_t pe)
{
    Side side;
    side.PE = pe;
    side.Label = StringPrintf("Node %d", pe + 1);
    const CPEPrimitive* primitive = model.CurrentPEs().FindByID(pe);
    if (!primitive)
        return side;
    side.Items.push_back({StringPrintf("%Xh", unsigned(primitive->GetDestID())), primitive->GetDestID()});
    uint16_t id = 0;
    int pos = 0;
    for (bool more = primitive->GetFirstVDID(id, pos); more; more = primitive->GetNextVDID(id, pos))
        side.Items.push_back({StringPrintf("%Xh (Virtual)", unsigned(id)), id});
    Select(side, 0);
    return side;
}

// An index outside the list, such as -1 for no choice, changes nothing; Selected and DestID change
// together.
bool CShowRouteDlgLogic::Select(Side& side, int index)
{
    if (index < 0 || index >= int(side.Items.size()))
        return false;
    side.Selected = index;
    side.DestID = side.Items[size_t(index)].DestID;
    return true;
}

void CShowRouteDlgLogic::SetPEs(CNetworkModel& model, int32_t leftPE, int32_t rightPE)
{
    // The pointer is kept for later selections, so the model must outlive them.
    m_model = &model;
    // Both lists are filled before the one trace, so that no trace runs with the other side's old ID.
    m_left = Fill(model, leftPE);
    m_right = Fill(model, rightPE);
    Trace();
}

void CShowRouteDlgLogic::SelectLeft(int index)
{
    if (Select(m_left, index))
        Trace();
}

void CShowRouteDlgLogic::SelectRight(int index)
{
    if (Select(m_right, index))
        Trace();
}

void CShowRouteDlgLogic::Trace()
{
    if (!m_model || m_left.Selected < 0 || m_right.Selected < 0)
        return;
    // Cleared once, before both marks: the old pair's route goes, and the second mark does not
    // wipe out the first.
    m_model->ClearVisualRoutes();
    m_model->MarkVisualRoute(m_left.PE, m_left.DestID, m_right.PE, m_right.DestID, true);
    m_model->MarkVisualRoute(m_left.PE, m_left.DestID, m_right.PE, m_right.DestID, false);
    if (Invalidate)
        Invalidate();
}
