/*
 * Gives the map tests their shared surroundings and builders: SetUp prepares the settings and a
 * bitmap folder, AddPE and Connect append objects to lists, and DrawActiveMap turns the finished
 * lists into nodes and edges. The builders take an ID from the list's count, so IDs equal
 * positions while nothing is removed. DrawActiveMap comes after the PEs and connections have been
 * added, because it draws just what the active map holds at that moment.
 */
#include "MapTestSupport.h"

#include "DeviceCatalog.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "ProcessStateReset.h"
#include "Register.h"
#include "SettingsStore.h"

#include <fstream>

namespace
{
// The library's own process-wide state, put back before every test.
void ResetNetworkMapState()
{
    CRegister::ResetDrawingSwitches();
    SetDeviceCatalog(nullptr);
}
// The initializer runs for its side effect: it registers the reset without a test having to call
// it.
const bool g_resetAdded = CProcessStateReset::Add(ResetNetworkMapState);
} // namespace

void MapTest::SetUp()
{
    std::filesystem::create_directories(m_folder / "bitmaps");
    ResetSettingsStore();
    WriteRegString("Directories", "BitmapDir", BitmapFolder(), HIVE_USER);
}

void MapTest::TearDown()
{
    ResetSettingsStore();
}

void MapTest::WriteBitmap(const std::string& name, int32_t width, int32_t height) const
{
    // Bytes that are not set stay zero, and no pixels follow the header. Width goes to offset 18
    // and height to 22, low byte first, so a width of 640 (0x280) is stored as 80 02 00 00.
    unsigned char header[54] = {'B', 'M'};
    for (int i = 0; i < 4; ++i)
    {
        header[18 + i] = uint8_t(uint32_t(width) >> (8 * i));
        header[22 + i] = uint8_t(uint32_t(height) >> (8 * i));
    }
    std::ofstream(BitmapFolder() + name, std::ios::binary)
        .write(reinterpret_cast<char*>(header), sizeof header);
}

CPEPrimitive& AddPE(CPEList& pes, uint32_t typeFlags, uint16_t destID, int32_t ports)
{
    auto pe = std::make_unique<CPEPrimitive>();
    pe->SetID(pes.GetCount());
    pe->TypeFlags = typeFlags;
    pe->ShortDestID = destID;
    pe->NumLocalPorts = ports;
    // The switch bit alone decides the symbol, so a PE with just the memory flag also gets
    // "ep-reg".
    pe->Symbol = typeFlags & CPEPrimitive::kSwitch ? "sw-reg" : "ep-reg";
    return *pes.Append(std::move(pe));
}

CConnectionPrimitive& Connect(CConnectionList& conns, int32_t pe1, int32_t port1, int32_t pe2, int32_t port2)
{
    auto c = std::make_unique<CConnectionPrimitive>();
    c->SetID(conns.GetCount());
    c->PE1 = pe1;
    c->PE1Port = port1;
    c->PE2 = pe2;
    c->PE2Port = port2;
    c->SetStatus("Up");
    return *conns.Append(std::move(c));
}

void DrawActiveMap(CNetworkModel& model)
{
    CMapView::MapSide& side = model.FindView(CMapView::kExpandedView)->Active;
    for (const auto& pe : model.ActivePEs)
    {
        auto node = std::make_unique<CDrawPE>(*pe);
        node->SetPosition(100 + 100 * pe->GetID(), 100);
        side.Nodes.Add(std::move(node));
    }
    // Edges come second because their ends are looked up among the nodes just added; a connection
    // naming a PE without a node is skipped.
    for (const auto& c : model.ActiveConnections)
    {
        auto edge = std::make_unique<CDrawPEConn>();
        const CDrawNode* a = side.Nodes.FindByPrimitive(c->PE1);
        const CDrawNode* b = side.Nodes.FindByPrimitive(c->PE2);
        if (!a || !b)
        {
            continue;
        }
        edge->AssociatedPrimitive = c->GetID();
        edge->StartNodeType = edge->EndNodeType = CDrawPrimitive::kPENode;
        edge->StartNodeUniqueID = a->UniqueID;
        edge->EndNodeUniqueID = b->UniqueID;
        edge->SetPathPoints({{a->X, a->Y}, {b->X, b->Y}});
        side.Edges.Add(std::move(edge));
    }
    model.SelectView(CMapView::kExpandedView);
}

std::string FixturePath(const std::string& name)
{
    return std::string(MAP_FIXTURES) + "/" + name;
}
