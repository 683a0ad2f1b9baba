#include "ViewTestSupport.h"

#include "DrawPE.h"
#include "DrawPEConn.h"
#include "DrawnLink.h"
#include "MapDefaults.h"

namespace
{
CPEPrimitive& AddPE(CPEList& pes, uint32_t typeFlags, uint16_t destID)
{
    auto pe = std::make_unique<CPEPrimitive>();
    pe->SetID(pes.GetCount());
    pe->TypeFlags = typeFlags;
    pe->ShortDestID = destID;
    pe->NumLocalPorts = typeFlags == CPEPrimitive::kSwitch ? 8 : 1;
    return *pes.Append(std::move(pe));
}

} // namespace

void ViewTest::SetUp()
{
    CNetworkModel& model = Model();
    const IntPoint places[] = {{100, 100}, {300, 100}, {100, 300}, {300, 300}};
    for (int i = 0; i < 4; ++i)
    {
        CPEPrimitive& pe =
            AddPE(model.ActivePEs, i == 0 ? CPEPrimitive::kSwitch : CPEPrimitive::kProcessor, uint16_t(i));
        auto node =
            std::make_unique<CDrawPE>(pe, CNodeBitmap{"pe.bmp", 40, 40}, CNodeBitmap{"pe-sel.bmp", 40, 40});
        node->SetPosition(places[i].x, places[i].y);
        model.FindView(CMapView::kExpandedView)->Active.Nodes.Add(std::move(node));
    }
    for (int i = 1; i < 4; ++i)
    {
        AddDrawnLink(model, 0, i, i);
    }
    model.SelectView(CMapView::kExpandedView);
}

void ViewTest::TearDown()
{
    m_view.ClearDragState();
    MapDefaults::Get() = MapDefaults{};
}

void ViewTest::Drag(IntPoint from, const std::vector<IntPoint>& moves, bool shift)
{
    m_view.LeftButtonDown(Window(from.x, from.y), shift);
    IntPoint last = from;
    for (IntPoint m : moves)
    {
        m_view.MouseMove(Window(m.x, m.y));
        last = m;
    }
    m_view.LeftButtonUp(Window(last.x, last.y), shift);
}

std::vector<int32_t> ViewTest::SelectedPEs() const
{
    std::vector<int32_t> pes;
    for (const auto& item : m_host.Model.SelectionOrder)
    {
        if (item->DrawType == CDrawPrimitive::kPENode)
        {
            pes.push_back(m_host.Model.FindDrawObject(item->UniqueID)->AssociatedPrimitive);
        }
    }
    return pes;
}
