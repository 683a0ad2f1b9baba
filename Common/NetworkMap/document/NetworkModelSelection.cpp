// Drawing, hit tests and the two selection lists of the network document.
#include "NetworkModel.h"

#include "MapCanvas.h"

void CNetworkModel::DrawView(CMapCanvas& canvas, bool dragging, bool printing)
{
    Printing = printing;
    for (const auto& edge : CurrentEdges())
    {
        edge->Draw(canvas);
    }
    for (const auto& node : CurrentNodes())
    {
        if (dragging && node->Selected)
        {
            node->DrawDragImage(canvas);
        }
        else
        {
            node->Draw(canvas);
        }
    }
}

CDrawNode* CNetworkModel::HitTestNode(int32_t x, int32_t y) const
{
    for (const auto& node : CurrentNodes())
    {
        if (node->Visible && node->HitTest(x, y))
        {
            return node.get();
        }
    }
    return nullptr;
}

CDrawEdge* CNetworkModel::HitTestEdge(int32_t x, int32_t y, int& pointIndex) const
{
    pointIndex = -1;
    for (const auto& edge : CurrentEdges())
    {
        if (edge->Visible && edge->HitTest(x, y, &pointIndex))
        {
            return edge.get();
        }
    }
    return nullptr;
}

bool CNetworkModel::SelectDrawObject(CMapWindow* window, int32_t scrollX, int32_t scrollY,
                                     CDrawPrimitive* object)
{
    object->Select(true, window, scrollX, scrollY);
    const CSelectedItem item{object->UniqueID, object->DrawType};
    SelectionOrder.Add(std::make_unique<CSelectedItem>(item));
    RecentFirst.InsertAt(0, std::make_unique<CSelectedItem>(item));
    return true;
}

void CNetworkModel::DeselectAllNodes(CMapWindow* window, int32_t scrollX, int32_t scrollY)
{
    SelectionOrder.RemoveTypes(CDrawPrimitive::kNodeTypes);
    RecentFirst.RemoveTypes(CDrawPrimitive::kNodeTypes);
    for (const auto& node : CurrentNodes())
    {
        node->Select(false, window, scrollX, scrollY);
    }
}

void CNetworkModel::DeselectAllEdges(CMapWindow* window, int32_t scrollX, int32_t scrollY)
{
    // Group connections are edges too: leaving their entries behind would report objects as selected
    // that no longer are.
    SelectionOrder.RemoveTypes(CDrawPrimitive::kEdgeTypes);
    RecentFirst.RemoveTypes(CDrawPrimitive::kEdgeTypes);
    for (const auto& edge : CurrentEdges())
    {
        edge->Select(false, window, scrollX, scrollY);
    }
}

int CNetworkModel::CountSelected(uint16_t mask) const
{
    int count = 0;
    for (const auto& item : SelectionOrder)
    {
        count += (item->DrawType & mask) != 0;
    }
    return count;
}

CDrawPrimitive* CNetworkModel::FindDrawObject(int32_t uniqueID) const
{
    if (CDrawPrimitive* node = CurrentNodes().FindByUniqueID(uniqueID))
    {
        return node;
    }
    return CurrentEdges().FindByUniqueID(uniqueID);
}

CDrawPrimitive* CNetworkModel::NextSelected(uint16_t mask, const CSelectionList& list, int& pos) const
{
    for (; pos < list.GetCount(); ++pos)
    {
        const CSelectedItem* item = list.ElementAt(pos);
        if (item->DrawType & mask)
        {
            if (CDrawPrimitive* object = FindDrawObject(item->UniqueID))
            {
                return object;
            }
        }
    }
    return nullptr;
}

CDrawPrimitive* CNetworkModel::GetFirstSelected(uint16_t mask, bool selectionOrder, int& pos) const
{
    pos = 0;
    return NextSelected(mask, Selection(selectionOrder), pos);
}

CDrawPrimitive* CNetworkModel::GetNextSelected(uint16_t mask, bool selectionOrder, int& pos) const
{
    ++pos;
    return NextSelected(mask, Selection(selectionOrder), pos);
}

CDrawPrimitive* CNetworkModel::GetLastSelected(bool selectionOrder) const
{
    const CSelectedItem* item = Selection(selectionOrder).GetLast();
    return item ? FindDrawObject(item->UniqueID) : nullptr;
}

CDrawPrimitive* CNetworkModel::GetSelectedAt(int, int n, bool selectionOrder) const
{
    if (n < 0 || n >= SelectionOrder.GetCount())
    {
        return nullptr;
    }
    const CSelectedItem* item = Selection(selectionOrder).ElementAt(n);
    return item ? FindDrawObject(item->UniqueID) : nullptr;
}
