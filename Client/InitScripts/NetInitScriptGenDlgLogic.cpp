#include "NetInitScriptGenDlgLogic.h"

#include "ConnectionList.h"
#include "FileChooser.h"
#include "NumberNotation.h"
#include "PEList.h"
#include "RegisterInfo.h"
#include "RegisterLibrarySource.h"
#include "RioHal.h"
#include "RouteFinder.h"
#include "SafeFile.h"
#include "ScriptFormatter.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
constexpr uint32_t kNoDest = 0xFFFFFFFF;
constexpr uint32_t kEndpointTypes = CPEPrimitive::kBridge | CPEPrimitive::kMemory | CPEPrimitive::kProcessor;
constexpr uint32_t kNotReal = CPEPrimitive::kUnknown | CPEPrimitive::kNull;
constexpr uint32_t kRoutePort = 3;

bool IsReal(const CPEPrimitive* pe)
{
    return pe && (pe->TypeFlags & kNotReal) == 0;
}

// The PE at the other end of the live connection on (pe, port), or nullptr.
CPEPrimitive* PartnerOf(const CPEList& pes, const CConnectionList& conns, int32_t pe, int32_t port)
{
    const CConnectionPrimitive* c = conns.FindLiveByPort(pe, port);
    if (!c)
        return nullptr;
    return pes.FindByID(c->PE1 == pe && c->PE1Port == port ? c->PE2 : c->PE1);
}

bool IsReadOnly(const CRegister& reg)
{
    for (int32_t i = 0; i < reg.GetNumBitFields(); ++i)
        if (const CBitField* field = reg.GetBitField(i); field && field->GetAccess() == 1)
            return false;
    return true;
}

FileChooserRequest SaveRequest(const char* filter, const char* extension)
{
    FileChooserRequest request;
    request.filter = filter;
    request.defaultExtension = extension;
    request.save = true;
    return request;
}

bool WriteText(const std::string& path, const std::string& text, int32_t& error)
{
    error = WriteFileSafely(path, text, 0644);
    return error == 0;
}
} // namespace

CNetInitScriptGenDlgLogic::CNetInitScriptGenDlgLogic(CRegisterLibrarySource& libraries, ImageSaver saver)
    : m_libraries(libraries), m_saver(std::move(saver))
{
}

void CNetInitScriptGenDlgLogic::SetParameters(int32_t mode, CPEPrimitive* pe, CPEList* pes,
                                              CConnectionList* conns)
{
    m_mode = mode;
    m_pe = pe;
    m_pes = pes;
    m_conns = conns;
}

std::string CNetInitScriptGenDlgLogic::Title() const
{
    static const char* kTitles[] = {"Network Initialization Script Generator",
                                    "EEPROM Device Initialization Image", "Save Register Values"};
    return kTitles[m_mode];
}

void CNetInitScriptGenDlgLogic::Start()
{
    m_items.clear();
    m_options = Options{};
    m_options.excludeReadOnly = m_mode != kRegisterValues;
    if (m_mode == kScript && m_pes)
    {
        for (int i = 0; i < m_pes->GetCount(); ++i)
            if (CPEPrimitive* pe = m_pes->GetAt(i); IsReal(pe))
                AddNode(*pe);
    }
    else if (m_pe)
        AddNode(*m_pe);
}

int32_t CNetInitScriptGenDlgLogic::Add(CScriptTreeItem item)
{
    m_items.push_back(std::move(item));
    return int32_t(m_items.size()) - 1;
}

void CNetInitScriptGenDlgLogic::AddNode(CPEPrimitive& pe)
{
    const int32_t id = pe.GetID();
    const int32_t node = Add({.kind = CScriptTreeItem::kNode,
                              .text = StringPrintf("Node %d, %s", id + 1, pe.CommonName.c_str()),
                              .nodeId = id,
                              .pe = &pe});
    if (m_mode == kScript && pe.UsesDestID)
    {
        const int base = GetDefaultBase();
        Add({.kind = CScriptTreeItem::kDestIDs,
             .parent = node,
             .text = StringPrintf("DestID: Short=%s Long=%s",
                                  FormatDwordText(base, pe.ShortDestID, 8, true).c_str(),
                                  FormatDwordText(base, pe.LongDestID, 16, true).c_str()),
             .nodeId = id,
             .pe = &pe});
    }
    AddRegisters(Add({.kind = CScriptTreeItem::kRegisterRoot,
                      .parent = node,
                      .text = "Registers",
                      .nodeId = id,
                      .pe = &pe}),
                 pe);
    if (m_mode != kRegisterValues && pe.IsSwitch())
        AddRoutingTables(Add({.kind = CScriptTreeItem::kRoutingRoot,
                              .parent = node,
                              .text = "Routing Tables",
                              .nodeId = id,
                              .pe = &pe}),
                         pe);
    if (m_mode == kScript && pe.IsSwitch())
        AddPorts(Add({.kind = CScriptTreeItem::kPortRoot,
                      .parent = node,
                      .text = "Port Settings",
                      .nodeId = id,
                      .pe = &pe}),
                 pe);
}

void CNetInitScriptGenDlgLogic::AddRegisters(int32_t parent, CPEPrimitive& pe)
{
    const CRegisterInfo* library = m_libraries.GetRegisterLibrary(pe.DeviceID, pe.VendorID, pe.IsSwitch());
    if (!library)
        return;
    const auto addRegister = [&](int32_t under, const CRegister& reg, const RegisterSetInfo* set)
    {
        const uint32_t setOffset = set ? set->offset : 0;
        const bool readOnly = IsReadOnly(reg);
        Add({.kind = CScriptTreeItem::kRegister,
             .parent = under,
             .text = (set ? reg.GetDisplayName(set->name) : reg.GetName()) + (readOnly ? " [Read Only]" : ""),
             .nodeId = pe.GetID(),
             .pe = &pe,
             .offset = reg.GetOffset() + setOffset,
             .memSpace = reg.GetMemSpace(),
             .readOnly = readOnly,
             .localAddr = reg.GetLocalAddr() + setOffset,
             .rioAddr = reg.GetRIOAddr() + setOffset});
    };
    for (int32_t b = 0; b < library->GetNumBlocks(); ++b)
    {
        const CRegisterBlock& block = *library->GetBlock(b);
        const int32_t file = Add({.kind = CScriptTreeItem::kRegisterFile,
                                  .parent = parent,
                                  .text = block.GetName(),
                                  .nodeId = pe.GetID(),
                                  .pe = &pe});
        if (block.GetNumRegisterSets() == 0)
        {
            for (int32_t r = 0; r < block.GetNumRegisters(); ++r)
                addRegister(file, *block.GetRegister(r), nullptr);
            continue;
        }
        for (int32_t s = 0; s < block.GetNumRegisterSets(); ++s)
        {
            const RegisterSetInfo* set = block.GetRegisterSet(s);
            const int32_t under = Add({.kind = CScriptTreeItem::kRegisterSet,
                                       .parent = file,
                                       .text = set->name,
                                       .nodeId = pe.GetID(),
                                       .pe = &pe});
            for (int32_t r = 0; r < block.GetNumRegisters(); ++r)
                addRegister(under, *block.GetRegister(r), set);
        }
    }
}

void CNetInitScriptGenDlgLogic::AddRoutingTables(int32_t parent, CPEPrimitive& pe)
{
    const auto add = [&](int slot, const std::string& text)
    {
        Add({.kind = CScriptTreeItem::kRoutingTable,
             .parent = parent,
             .text = text,
             .nodeId = pe.GetID(),
             .pe = &pe,
             .port = uint8_t(slot)});
    };
    if (pe.HasPerPortRoutingTables)
        pe.ForEachRoutingTable([&](int slot, const CRoutingTable&)
                               { add(slot, StringPrintf("Port %d", slot)); });
    else if (pe.GetRoutingTable(0))
        add(0, "All Ports");
}

// Speeds are whole MHz: printed as integers so that no locale changes the decimal point.
void CNetInitScriptGenDlgLogic::AddPorts(int32_t parent, CPEPrimitive& pe)
{
    for (int32_t port = 0; port < pe.NumLocalPorts; ++port)
    {
        if (!IsReal(PartnerOf(*m_pes, *m_conns, pe.GetID(), port)))
            continue;
        const uint32_t mhz = pe.Ports[size_t(port)].SpeedMHz;
        Add({.kind = CScriptTreeItem::kPort,
             .parent = parent,
             .text = StringPrintf("Port %d, %u.%03u Gbps", port, mhz / 1000, mhz % 1000),
             .nodeId = pe.GetID(),
             .pe = &pe,
             .port = uint8_t(port),
             .speedMHz = uint16_t(mhz)});
    }
}

void CNetInitScriptGenDlgLogic::SetChecked(int32_t index, bool checked)
{
    if (index < 0 || index >= int32_t(m_items.size()))
        return;
    m_items[size_t(index)].checked = checked;
    // Items are in tree order, so the ones below an item follow it until one whose parent lies before.
    for (size_t i = size_t(index) + 1; i < m_items.size() && m_items[i].parent >= index; ++i)
        m_items[i].checked = checked;
}

std::vector<int32_t> CNetInitScriptGenDlgLogic::Children(int32_t parent) const
{
    std::vector<int32_t> children;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].parent == parent)
            children.push_back(int32_t(i));
    return children;
}

int32_t CNetInitScriptGenDlgLogic::NodeItem(int32_t nodeId) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].kind == CScriptTreeItem::kNode && m_items[i].nodeId == nodeId)
            return int32_t(i);
    return -1;
}

bool CNetInitScriptGenDlgLogic::Generate(const std::string& hostText)
{
    uint32_t number = 0;
    const int32_t count = m_pes ? m_pes->GetCount() : 0;
    CPEPrimitive* host = nullptr;
    if (ParseDwordEntry(hostText, &number, false) && number >= 1 && number <= uint32_t(count))
        host = m_pes->FindByID(int32_t(number - 1));
    if (!host)
    {
        ShowMessage("Please enter a valid host node number.", MB_OK | MB_ICONERROR);
        return false;
    }
    if ((host->TypeFlags & kEndpointTypes) == 0)
    {
        ShowMessage("The Host PE must be an endpoint.  Please select an endpoint.\n", MB_OK | MB_ICONERROR);
        return false;
    }
    ComputeOrder(*host);
    Finish(GenerateAll(*host), m_options.format);
    return true;
}

int32_t CNetInitScriptGenDlgLogic::GenerateForSelected(ScriptFormat format)
{
    m_options.includeComments = false;
    m_options.preInitialize = m_mode == kEepromImage;
    m_order.assign(1, m_pe->GetID());
    const int32_t errors = GenerateAll(*m_pe);
    Finish(errors, format);
    return errors;
}

void CNetInitScriptGenDlgLogic::ComputeOrder(CPEPrimitive& host)
{
    m_order.assign(1, host.GetID());
    Walk(host.GetID(), 0);
}

void CNetInitScriptGenDlgLogic::Walk(int32_t pe, int32_t port)
{
    CPEPrimitive* next = PartnerOf(*m_pes, *m_conns, pe, port);
    if (!IsReal(next) || std::find(m_order.begin(), m_order.end(), next->GetID()) != m_order.end())
        return;
    m_order.push_back(next->GetID());
    if (next->IsSwitch())
        for (int32_t p = 0; p < next->NumLocalPorts; ++p)
            Walk(next->GetID(), p);
}

int32_t CNetInitScriptGenDlgLogic::GenerateAll(CPEPrimitive& host)
{
    m_commands.clear();
    m_errors.clear();
    int32_t errors = 0;
    for (int32_t id : m_order)
    {
        const int32_t node = NodeItem(id);
        CPEPrimitive* pe = m_pes->FindByID(id);
        if (node < 0 || !pe)
            continue;
        errors += NetworkCommands(host, *pe, node);
        errors += RegisterCommands(host, *pe, node);
    }
    return errors;
}

bool CNetInitScriptGenDlgLogic::RouteTo(CPEPrimitive& host, CPEPrimitive& pe, uint32_t& dest,
                                        uint8_t& hop) const
{
    if (&pe == &host)
    {
        dest = kNoDest;
        hop = 0;
        return true;
    }
    uint32_t hops = 0;
    if (CRioHal::FindRouteToPE(host, pe, *m_pes, *m_conns, dest, hops, true) != 0)
        return false;
    hop = uint8_t(hops);
    return true;
}

// what names the part of the node that cannot be initialised without a route.
bool CNetInitScriptGenDlgLogic::Reach(CPEPrimitive& host, CPEPrimitive& pe, uint32_t& dest, uint8_t& hop,
                                      const char* what)
{
    if (RouteTo(host, pe, dest, hop))
        return true;
    m_errors +=
        StringPrintf("Unable to initialize %sNode %d:  Unable to find a valid route to the PE.  Make sure "
                     "routing tables are complete.\r\n",
                     what, pe.GetID() + 1);
    return false;
}

CScriptCommand CNetInitScriptGenDlgLogic::Command(const CPEPrimitive& pe, uint32_t op, uint32_t dest,
                                                  uint8_t hop, const std::string& description) const
{
    CScriptCommand c;
    c.op = op;
    c.vendorId = pe.VendorID;
    c.deviceId = pe.DeviceID;
    c.destId = dest;
    c.hopCount = hop;
    if (m_options.includeComments)
        c.description = description;
    return c;
}

void CNetInitScriptGenDlgLogic::Comment(const std::string& text)
{
    if (!m_options.includeComments)
        return;
    CScriptCommand c;
    c.description = text;
    m_commands.push_back(c);
}

int32_t CNetInitScriptGenDlgLogic::NetworkCommands(CPEPrimitive& host, CPEPrimitive& pe, int32_t node)
{
    uint32_t dest = 0;
    uint8_t hop = 0;
    if (!Reach(host, pe, dest, hop, ""))
        return 1;
    int32_t errors = 0;
    for (int32_t index : Children(node))
    {
        const CScriptTreeItem& item = m_items[size_t(index)];
        if (item.kind == CScriptTreeItem::kDestIDs && item.checked)
        {
            const uint32_t powerUp = pe.UseLongIDs ? pe.OrigLongDestID : pe.OrigShortDestID;
            if (&pe != &host)
                TemporaryRoutes(host, pe, powerUp);
            CScriptCommand c = Command(pe, CScriptCommand::kSetDest, dest == kNoDest ? kNoDest : powerUp, hop,
                                       "Set destination ID");
            c.shortId = pe.ShortDestID;
            c.longId = pe.LongDestID;
            m_commands.push_back(c);
        }
        for (int32_t child : Children(index))
        {
            const CScriptTreeItem& sub = m_items[size_t(child)];
            if (sub.kind == CScriptTreeItem::kRoutingTable && sub.checked)
                errors += RoutingTableCommands(pe, sub, dest, hop);
            if (sub.kind == CScriptTreeItem::kPort && sub.checked && !PortKeepsSpeed(host, pe, sub.port))
            {
                CScriptCommand c = Command(pe, CScriptCommand::kSetSpeed, dest, hop, "Set port speed");
                c.port = sub.port;
                c.speedMHz = sub.speedMHz;
                m_commands.push_back(c);
            }
        }
    }
    return errors;
}

// The power-up ID of a PE not yet given its own is routed, in every switch between the host and the
// PE, out of the port toward it. A switch with one shared table takes the route in that table.
void CNetInitScriptGenDlgLogic::TemporaryRoutes(CPEPrimitive& host, CPEPrimitive& pe, uint32_t powerUpId)
{
    CRouteFinder path;
    if (!path.FindRoute(m_conns, host.GetID(), pe.GetID()))
        return;
    Comment("Add routes for original (power-up) destID");
    for (int i = 0; i + 1 < path.GetNumHops(); ++i)
    {
        const CRouteHop& hop = *path.GetHop(i);
        CPEPrimitive* sw = m_pes->FindByID(int32_t(hop.FarNode));
        if (!sw || !sw->IsSwitch())
            continue;
        const uint8_t table = sw->HasPerPortRoutingTables ? uint8_t(hop.InPort) : kSharedTable;
        const uint8_t out = uint8_t(path.GetHop(i + 1)->OutPort);
        uint32_t dest = 0;
        uint8_t hops = 0;
        if (!RouteTo(host, *sw, dest, hops))
        {
            m_errors +=
                StringPrintf("Unable to add temporary route to table %d of PE %d for %d to go out port %d.  "
                             "Unable to find a valid route to the PE.  Make sure routing tables are "
                             "complete.\r\n",
                             table, sw->GetID(), powerUpId, out);
            return;
        }
        CScriptCommand c = Command(*sw, CScriptCommand::kRoute, dest, hops, "");
        c.table = table;
        c.target = uint16_t(powerUpId);
        c.port = out;
        c.routeType = kRoutePort;
        m_commands.push_back(c);
    }
}

int32_t CNetInitScriptGenDlgLogic::RoutingTableCommands(CPEPrimitive& pe, const CScriptTreeItem& item,
                                                        uint32_t dest, uint8_t hop)
{
    const CRoutingTable* table = pe.GetRoutingTable(item.port);
    if (!table)
    {
        m_errors += StringPrintf("No routing table entries available for Node %d.\r\n", pe.GetID() + 1);
        return 1;
    }
    const uint8_t selector = pe.HasPerPortRoutingTables ? item.port : kSharedTable;
    const std::string description = StringPrintf("Initialize Port %d routing table", item.port);
    if (m_options.preInitialize)
    {
        CScriptCommand c = Command(pe, CScriptCommand::kInitRT, dest, hop, description);
        c.table = selector;
        m_commands.push_back(c);
    }
    else
        Comment(description);
    int32_t errors = 0;
    for (int n = 0; n < table->GetRouteCount(); ++n)
    {
        uint16_t target = 0;
        uint8_t port = 0;
        int32_t type = 0;
        int32_t special = 0;
        if (!table->GetRoute(n, &target, &port, &type, &special))
        {
            m_errors += StringPrintf("Internal routing table storage problem encountered for Node %d.\r\n",
                                     pe.GetID() + 1);
            ++errors;
            continue;
        }
        CScriptCommand c = Command(pe, CScriptCommand::kRoute, dest, hop, "");
        c.table = selector;
        c.target = target;
        c.port = port;
        c.routeType = uint32_t(type);
        c.special = uint32_t(special);
        m_commands.push_back(c);
    }
    return errors;
}

// The port through which the path from the host enters the PE keeps its speed.
bool CNetInitScriptGenDlgLogic::PortKeepsSpeed(CPEPrimitive& host, CPEPrimitive& pe, uint8_t port) const
{
    CRouteFinder path;
    if (&pe == &host || !path.FindRoute(m_conns, host.GetID(), pe.GetID()))
        return false;
    for (int i = 0; i < path.GetNumHops(); ++i)
        if (const CRouteHop* hop = path.GetHop(i);
            hop->FarNode == uint32_t(pe.GetID()) && hop->InPort == port)
            return true;
    return false;
}

int32_t CNetInitScriptGenDlgLogic::RegisterCommands(CPEPrimitive& host, CPEPrimitive& pe, int32_t node)
{
    uint32_t dest = 0;
    uint8_t hop = 0;
    if (!Reach(host, pe, dest, hop, "registers on "))
        return 1;
    int32_t errors = 0;
    for (int32_t root : Children(node))
    {
        if (m_items[size_t(root)].kind != CScriptTreeItem::kRegisterRoot)
            continue;
        for (size_t i = size_t(root) + 1; i < m_items.size() && m_items[i].parent >= root; ++i)
        {
            const CScriptTreeItem& item = m_items[i];
            if (item.kind != CScriptTreeItem::kRegister || !item.checked || item.memSpace)
                continue;
            const CPERegisterValue* value = pe.RegisterValues.FindByOffset(item.offset);
            if (!value)
            {
                m_errors +=
                    StringPrintf("Unable to initialize register '%s': No value has been uploaded for this "
                                 "register.\r\n",
                                 item.text.c_str());
                ++errors;
                continue;
            }
            if (m_options.excludeReadOnly && item.readOnly)
                continue;
            CScriptCommand c =
                Command(pe, CScriptCommand::kMaintW, dest, hop, "Initialize '" + item.text + "'");
            c.offset = item.offset;
            c.value = value->Value;
            m_commands.push_back(c);
        }
    }
    return errors;
}

void CNetInitScriptGenDlgLogic::Finish(int32_t errors, ScriptFormat format)
{
    m_script = FormatScript(m_commands, format);
    if (errors != 0)
        m_errors += StringPrintf("%d errors.\r\n", errors);
    m_showErrors = errors != 0;
}

bool CNetInitScriptGenDlgLogic::SaveScript()
{
    const bool header = m_options.format == ScriptFormat::kHeader;
    const FileChooserRequest request = header ? SaveRequest("Header File (*.h)|*.h|All Files|*.*||", "h")
                                              : SaveRequest("Text File (*.txt)|*.txt|All Files|*.*||", "txt");
    std::string path;
    if (!GetFileChooser().Choose(request, path))
        return false;
    int32_t error = 0;
    if (!WriteText(path, m_script, error))
    {
        ShowMessage(StringPrintf("Unable to open%s, error %d", path.c_str(), error), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool CNetInitScriptGenDlgLogic::SaveRegisterValues()
{
    const FileChooserRequest request = SaveRequest(
        "CSV File (*.csv)|*.csv|IDT Script File (*.txt)|*.txt|S-Record File (*.sre)|*.sre||", "csv");
    std::string path;
    if (!GetFileChooser().Choose(request, path))
        return false;
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& ch : extension)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // "tws" once named a format that wrote nothing; it is refused like any other.
    const ScriptFormat format = extension == "txt"   ? ScriptFormat::kRegisterTool
                                : extension == "sre" ? ScriptFormat::kSRecords
                                : extension == "csv" ? ScriptFormat::kCsv
                                                     : ScriptFormat::kTarnwick;
    if (format == ScriptFormat::kTarnwick)
    {
        ShowMessage("Invalid file extension.", MB_OK | MB_ICONERROR);
        return false;
    }
    if (GenerateForSelected(format) != 0)
    {
        ShowMessage("Register values cannot be saved.  Correct errors and try again.", MB_OK | MB_ICONERROR);
        return false;
    }
    int32_t error = 0;
    if (!WriteText(path, m_script, error))
    {
        ShowMessage(StringPrintf("Unable to create IDT script file %s, error %d", path.c_str(), error),
                    MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool CNetInitScriptGenDlgLogic::SaveEepromImage()
{
    if (GenerateForSelected(ScriptFormat::kTarnwick) != 0)
    {
        ShowMessage("EEPROM image cannot be generated.  Correct errors and try again.", MB_OK | MB_ICONERROR);
        return false;
    }
    return m_saver && m_saver(*m_pe, m_commands);
}
