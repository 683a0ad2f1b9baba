/*
 * Carries out the network view's commands on the element named by the ViewContext, which is looked
 * up in the model again on each call and not cached. Routing work goes to short-lived transfer,
 * generation and route objects, which receive this object's callbacks before they run. The other
 * commands size the map, describe the selection, load registers, open a reference manual and
 * reshape a link. When a command changes the map's size or a link's path, it ends by telling the
 * host that the document is modified.
 */
#include "NetworkViewCommands.h"

#include "ConnectionKind.h"
#include "DefaultPortCommand.h"
#include "DesktopOpener.h"
#include "DrawEdge.h"
#include "MapSizeDlgLogic.h"
#include "NetworkModel.h"
#include "Preferences.h"
#include "ProbeConnection.h"
#include "RegisterFileLoader.h"
#include "RioHal.h"
#include "RouteCreation.h"
#include "RoutingTableGeneration.h"
#include "RoutingTableTransfer.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "ViewHost.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// What the desktop's opener answered, as the user reads it; empty for success and unnamed failures.
std::string ShellFailureText(int32_t result, const std::string& path)
{
    const char* file = path.c_str();
    switch (result)
    {
    case SHELL_FILE_NOT_FOUND:
        return StringPrintf("Error: File not found: '%s'", file);
    case SHELL_PATH_NOT_FOUND:
        return StringPrintf("Error: Path not found: '%s'", file);
    case SHELL_ACCESS_DENIED:
        return StringPrintf("Error: Access denied: '%s'", file);
    case SHELL_OUT_OF_MEMORY:
        return "Error: Out of memory";
    case SHELL_SHARING_VIOLATION:
        return StringPrintf("Error: Sharing violation: '%s'", file);
    case SHELL_ASSOCIATION_INCOMPLETE:
        return StringPrintf("Error: File name association incomplete or invalid: '%s'", file);
    case SHELL_NO_ASSOCIATION:
        return StringPrintf("Error: No application associated with the file: '%s'", file);
    // Success lands here too, so the caller shows a box only when the text is not empty.
    default:
        return {};
    }
}

// Squared distance from p to the segment a-b, in whole map units.
int64_t SegmentDistanceSquared(IntPoint a, IntPoint b, IntPoint p)
{
    // Projects p on the line through a and b and clamps the position t to 0..1, so that beyond an
    // end the distance is measured to that end. For a (0,0), b (10,0) and p (13,4), t is 1.3,
    // clamped to 1, and the result is 9 + 16 = 25. When a and b coincide, t stays 0, which avoids
    // dividing by zero. Working in double keeps the products from overflowing 32 bits.
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = dx * dx + dy * dy;
    const double t =
        length > 0 ? std::clamp(((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / length, 0.0, 1.0)
                   : 0.0;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return int64_t(ex * ex + ey * ey);
}
} // namespace

CNetworkViewCommands::CNetworkViewCommands(CViewHost& host, const ViewContext& context)
    : m_host(host), m_context(context)
{
}

CNetworkModel& CNetworkViewCommands::Model() const
{
    return m_host.GetNetworkModel();
}

bool CNetworkViewCommands::IsConnected() const
{
    // Asks the active map even while the template is shown, so the answer does not depend on which
    // map the user is looking at.
    return Model().ActivePEs.GetConnectedHost() != nullptr;
}

bool CNetworkViewCommands::ActiveMapShown() const
{
    return !Model().ShowingTemplate;
}

CPEPrimitive* CNetworkViewCommands::ContextPE() const
{
    // The context's ID is searched among the active elements only, so while the template is shown
    // there is no context element, and the commands built on this one do nothing.
    return ActiveMapShown() ? Model().ActivePEs.FindByID(m_context.PE) : nullptr;
}

CPEPrimitive* CNetworkViewCommands::ContextSwitch() const
{
    CPEPrimitive* pe = ContextPE();
    return pe && pe->IsSwitch() ? pe : nullptr;
}

bool CNetworkViewCommands::CanGenerateTables() const
{
    const CPEPrimitive* pe = ContextSwitch();
    const CProbeConnection* link = m_host.Hal().GetConnection();
    // No link object counts as CONN_TCP, so generating stays possible offline; only a JTAG or I2C
    // link rules it out. The switch must also have at least three local ports.
    const int32_t kind = link ? link->GetKind() : CONN_TCP;
    return pe && pe->NumLocalPorts > 2 && kind != CONN_JTAG && kind != CONN_I2C;
}

bool CNetworkViewCommands::CanLoadRegisters() const
{
    const CPEPrimitive* pe = ContextPE();
    return pe && !pe->IsNull();
}

void CNetworkViewCommands::UploadTables()
{
    if (CPEPrimitive* pe = ContextSwitch())
    {
        CRoutingTableTransfer transfer(m_host.Hal(), Model());
        // The callback has to be in place before the transfer starts, because it is the transfer
        // that uses it.
        transfer.RefreshPE = RefreshPE;
        transfer.Upload(*pe);
    }
}

void CNetworkViewCommands::DownloadTables()
{
    if (CPEPrimitive* pe = ContextSwitch())
    {
        CRoutingTableTransfer transfer(m_host.Hal(), Model());
        transfer.RefreshPE = RefreshPE;
        transfer.Download(*pe);
    }
}

void CNetworkViewCommands::GenerateTables()
{
    if (CPEPrimitive* pe = ContextSwitch())
    {
        CRoutingTableTransfer transfer(m_host.Hal(), Model());
        transfer.RefreshPE = RefreshPE;
        CRoutingTableGeneration generation(Model());
        generation.RefreshPE = RefreshPE;
        // The generator gets the transfer object as well as the connection state, so both carry
        // the same refresh callback.
        generation.GenerateOne(*pe, IsConnected(), transfer);
    }
}

void CNetworkViewCommands::UploadAllTables()
{
    CRoutingTableTransfer transfer(m_host.Hal(), Model());
    transfer.RefreshPE = RefreshPE;
    transfer.UploadAll();
}

void CNetworkViewCommands::DownloadAllTables()
{
    CRoutingTableTransfer transfer(m_host.Hal(), Model());
    transfer.RefreshPE = RefreshPE;
    transfer.DownloadAll();
}

void CNetworkViewCommands::GenerateAllTables()
{
    CRoutingTableTransfer transfer(m_host.Hal(), Model());
    transfer.RefreshPE = RefreshPE;
    CRoutingTableGeneration generation(Model());
    generation.RefreshPE = RefreshPE;
    generation.GenerateAll(IsConnected(), transfer);
}

void CNetworkViewCommands::CreateRoute(int32_t kind)
{
    CRouteCreation creation(Model());
    creation.RefreshPE = RefreshPE;
    creation.ChooseDestIDs = ChooseDestIDs;
    // Capturing this is enough here: the creation object is local and Create runs before this
    // method returns.
    creation.DownloadAll = [this] { DownloadAllTables(); };
    creation.Create(kind, IsConnected());
}

void CNetworkViewCommands::SetDefaultPort()
{
    if (CPEPrimitive* pe = ContextSwitch())
    {
        CDefaultPortCommand command(m_host.Hal());
        command.RunDialog = RunDefaultPortDialog;
        command.RefreshPE = RefreshPE;
        command.Run(Model(), *pe);
    }
}

void CNetworkViewCommands::LoadRegisters()
{
    // CanLoadRegisters has checked that ContextPE is not null, which makes the dereference valid.
    if (CanLoadRegisters())
        CRegisterFileLoader(m_host.Hal()).Load(Model(), *ContextPE(), IsConnected());
}

CNetworkViewCommands::MapSize CNetworkViewCommands::ContentSize(bool hideNulls) const
{
    const CNetworkModel& model = Model();
    // Starting at 100 gives an empty map a size of 200 by 200 once the border is added. A
    // rightmost node at x 450 with width 60 gives 510 + 100 = 610. Only right and bottom edges
    // count, and each side is capped at kMaxSize.
    int32_t right = 100;
    int32_t bottom = 100;
    for (const auto& node : model.CurrentNodes())
    {
        // With hideNulls set, nodes that are not visible do not enlarge the map.
        if (hideNulls && !node->Visible)
            continue;
        right = std::max(right, node->Bounds.x + node->Bounds.width);
        bottom = std::max(bottom, node->Bounds.y + node->Bounds.height);
    }
    constexpr int32_t kMax = CMapSizeDlgLogic::kMaxSize;
    return MapSize{std::min(right + 100, kMax), std::min(bottom + 100, kMax)};
}

void CNetworkViewCommands::Autosize(bool hideNulls)
{
    const MapSize size = ContentSize(hideNulls);
    // Resizes whichever map is shown, template or active; the other keeps its size.
    Model().SetMapSize(Model().ShowingTemplate, size.Width, size.Height);
    m_host.SetModified();
}

bool CNetworkViewCommands::ApplyMapSize(int32_t width, int32_t height, bool makeDefault)
{
    // The dialog keeps these limits; whoever else sets a size keeps them too, so that the printed page's
    // scale and the view's scroll range never divide by a zero or negative size.
    CMapSizeDlgLogic limits;
    limits.Width = width;
    limits.Height = height;
    std::string message;
    // A refused size changes neither the map nor the defaults. The message text is dropped, so the
    // caller learns of the refusal only from the false return.
    if (!limits.Validate(message))
        return false;
    Model().SetMapSize(Model().ShowingTemplate, width, height);
    if (makeDefault)
    {
        m_host.Preferences().SetDefaultMapWidth(width);
        m_host.Preferences().SetDefaultMapHeight(height);
    }
    m_host.SetModified();
    return true;
}

std::vector<std::string> CNetworkViewCommands::SelectedItemInfo() const
{
    const CNetworkModel& model = Model();
    std::vector<std::string> texts;
    // The position carries the walk from GetFirstSelected to GetNextSelected, so both calls must
    // share this variable and the same filter arguments. Selected items that are neither PE nodes
    // nor edges add no text.
    int pos = 0;
    for (const CDrawPrimitive* item = model.GetFirstSelected(0xFFFF, true, pos); item;
         item = model.GetNextSelected(0xFFFF, true, pos))
    {
        if (item->DrawType == CDrawPrimitive::kPENode)
        {
            texts.push_back(
                StringPrintf("Draw Primitive PE\nUniqueID: %08X\nAssociated Network Primitive: %d\n",
                             unsigned(item->UniqueID), int(item->AssociatedPrimitive)) +
                StringPrintf("\nPE\nUniqueID: %08X\n", unsigned(item->UniqueID)));
        }
        else if (const auto* edge = dynamic_cast<const CDrawEdge*>(item))
        {
            texts.push_back(StringPrintf("Draw Primitive Edge\nUniqueID: %08X\nNetwork Primitive: %d\n"
                                         "StartNodeType: %d\nEndNodeType: %d\n",
                                         unsigned(edge->UniqueID), int(edge->AssociatedPrimitive),
                                         int(edge->StartNodeType), int(edge->EndNodeType)) +
                            StringPrintf("StartNodeUniqueID: %08X\nEndNodeUniqueID: %08X\n",
                                         unsigned(edge->StartNodeUniqueID), unsigned(edge->EndNodeUniqueID)));
        }
    }
    return texts;
}

bool CNetworkViewCommands::FindReferenceManual(std::string& path, std::string& message) const
{
    // The failure text is set first and cleared only on a match, so both a missing context element
    // and an exhausted list return it. On failure path is left as the caller passed it.
    message = "No manual specified for this type of PE.  Use Settings->Reference Library... to specify one.";
    const CPEPrimitive* pe = ContextPE();
    if (!pe)
        return false;
    const uint32_t count = ReadRegDword("DocList", "NumDocs", 0, HIVE_USER);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string entry;
        ReadRegString("DocList", StringPrintf("Doc%u", i), "", entry, HIVE_USER);
        // "DDDD VVVV path": an entry too short to hold a path names none.
        if (entry.size() <= 10)
            continue;
        char* end = nullptr;
        // Both IDs are read as hexadecimal, the second from where the first stopped. The path is
        // then cut at the fixed offset 10, which is 4 + 1 + 4 + 1 characters: "1234 00AB
        // /doc/a.pdf" gives device 0x1234, vendor 0x00AB and "/doc/a.pdf". The first matching
        // entry wins.
        const unsigned long device = std::strtoul(entry.c_str(), &end, 16);
        const unsigned long vendor = std::strtoul(end, &end, 16);
        if (device == pe->DeviceID && vendor == pe->VendorID)
        {
            path = entry.substr(10);
            message.clear();
            return true;
        }
    }
    return false;
}

void CNetworkViewCommands::OpenReferenceManual() const
{
    std::string path, message;
    if (!FindReferenceManual(path, message))
    {
        ShowMessage(message);
        return;
    }
    const std::string failure = ShellFailureText(GetDesktopOpener().Open(path), path);
    if (!failure.empty())
        ShowMessage(failure, MB_OK | MB_ICONERROR);
}

void CNetworkViewCommands::InsertBendPoint()
{
    // The same test serves both link commands: it ensures that the edge exists and is not a
    // loopback, so the lookup below needs no null check of its own.
    if (!CanStraightenLink())
        return;
    CDrawEdge* edge = Model().CurrentEdges().FindByConnection(m_context.Connection);
    const std::vector<IntPoint>& path = edge->GetPathPoints();
    const IntPoint at = m_context.Point;
    int nearest = 0;
    // -1 means that no segment has been measured yet. The strict comparison keeps the earlier
    // segment on a tie, for instance when the click is nearest to a bend shared by two segments.
    int64_t best = -1;
    // Writing i + 1 < size, not i < size - 1, keeps an empty path from wrapping the unsigned
    // count.
    for (size_t i = 0; i + 1 < path.size(); ++i)
    {
        const int64_t d = SegmentDistanceSquared(path[i], path[i + 1], at);
        if (best < 0 || d < best)
        {
            best = d;
            nearest = int(i);
        }
    }
    // The index passed is that of the nearest segment's first point. The insertion comes after the
    // loop, since path refers to the edge's own points, and the labels are placed last so that
    // they follow the new shape.
    edge->InsertPathPoint(nearest, at.x, at.y);
    edge->PlaceLabels();
    m_host.SetModified();
}

bool CNetworkViewCommands::CanStraightenLink() const
{
    const CDrawEdge* edge = Model().CurrentEdges().FindByConnection(m_context.Connection);
    return edge && edge->PathStyle != CDrawEdge::kLoopback;
}

void CNetworkViewCommands::StraightenLink()
{
    if (!CanStraightenLink())
        return;
    CDrawEdge* edge = Model().CurrentEdges().FindByConnection(m_context.Connection);
    edge->MakeStraight();
    // Labels are placed again only after the path has changed, as they would otherwise keep the
    // positions of the old one.
    edge->PlaceLabels();
    m_host.SetModified();
}
