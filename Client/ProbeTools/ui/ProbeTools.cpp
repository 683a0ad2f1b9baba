#include "ProbeTools.h"

#include "CommandTable.h"
#include "ContextMenuChoice.h"
#include "DataGenDlg.h"
#include "NetworkModel.h"
#include "ProbePortConfigDlg.h"
#include "ProbeSetupDlg.h"

CProbeTools::CProbeTools(QWidget* frame, CRioHal& hal, CNetworkModel& model, Host host)
    : QObject(frame), m_frame(frame), m_hal(hal), m_model(model), m_host(std::move(host))
{
}

// The traffic windows go first, each stopping its generator while the map is still there.
CProbeTools::~CProbeTools()
{
    for (CDataGenDlg* window : m_generators)
        delete window;
    delete m_capture;
}

CPEPrimitive* CProbeTools::ContextPE() const
{
    return m_model.ActivePEs.FindByID(m_host.context().PE);
}

bool CProbeTools::ContextIsConnectedHost() const
{
    const CPEPrimitive* pe = ContextPE();
    return pe && pe->IsProbeHost && pe->IsConnected && m_host.isConnected();
}

void CProbeTools::DeclareCommands(CCommandTable& table)
{
    table.Add({.id = kTrafficGenerator,
               .text = "Traffic &Generator...",
               .statusTip = "Send traffic from this PE with the probe's traffic generator",
               .enabled = WhenIdle([this] { return ContextPE() != nullptr; }),
               .handler = [this] { ShowContextTrafficGenerator(); }});
    table.Add({.id = kPortConfiguration,
               .text = "Port Configuration...",
               .statusTip = "Lane order, data inversion and baud rate of the probe's cable ports",
               .enabled = WhenIdle([this] { return ContextIsConnectedHost(); }),
               .handler = [this] { ShowPortConfiguration(); }});
    table.Add({.id = kCaptureConfiguration,
               .text = "Packet Capture Configuration...",
               .statusTip = "Copy the packets one endpoint sends another into the probe's memory",
               .enabled = WhenIdle([this] { return ContextIsConnectedHost(); }),
               .handler = [this] { ShowCaptureSetup(); }});
}

void CProbeTools::ShowContextTrafficGenerator()
{
    if (CPEPrimitive* pe = ContextPE())
        ShowTrafficGenerator(*pe);
}

void CProbeTools::AddMenuCommands(int32_t menu, QMenu* popup, CCommandTable& table)
{
    if (menu != ContextMenuChoice::kPEMenu || !ContextPE())
        return;
    using M = MenuEntry;
    MenuEntry items = M::SubMenu("", {M::Separator(), M::Command(kTrafficGenerator)});
    // The probe's own set-up is offered on the PE the probe is.
    if (ContextPE()->IsProbeHost)
        items.items.insert(items.items.end(),
                           {M::Command(kPortConfiguration), M::Command(kCaptureConfiguration)});
    table.AppendToMenu(popup, items);
}

void CProbeTools::Update()
{
    m_connected = m_host.isConnected();
    for (auto it = m_generators.begin(); it != m_generators.end();)
    {
        CDataGenDlg* window = *it;
        const int32_t node = window->Logic().NodeID();
        const CPEPrimitive* pe = node >= 0 ? m_model.ActivePEs.FindByID(node) : nullptr;
        if (node < 0 || (pe && m_model.ActivePEs.IndexOf(pe) >= 0 && window->Logic().Source() == pe))
        {
            ++it;
            continue;
        }
        window->Logic().Unbind();
        delete window;
        it = m_generators.erase(it);
    }
}

CProbeSetupDlgLogic* CProbeTools::ShowCaptureSetup()
{
    m_connected = m_host.isConnected();
    if (!m_capture)
    {
        m_capture = new CProbeSetupDlg(m_hal, m_frame);
        m_capture->Logic().SetContext(&m_model.ActivePEs, &m_model.ActiveConnections, &m_connected);
    }
    m_capture->show();
    m_capture->raise();
    return &m_capture->Logic();
}

CDataGenDlg* CProbeTools::ShowTrafficGenerator(CPEPrimitive& pe)
{
    m_connected = m_host.isConnected();
    CDataGenDlg* window = nullptr;
    for (CDataGenDlg* open : m_generators)
        if (open->Logic().NodeID() == pe.GetID())
            window = open;
    for (CDataGenDlg* open : m_generators)
        if (!window && open->Logic().NodeID() < 0)
            window = open;
    const bool bind = !window || window->Logic().NodeID() < 0;
    if (!window)
    {
        window = new CDataGenDlg(m_hal, m_frame);
        m_generators.push_back(window);
    }
    if (bind && !window->Bind(&pe, &m_connected, &m_model, m_host.repaint))
        return nullptr;
    window->show();
    window->raise();
    return window;
}

void CProbeTools::ShowPortConfiguration()
{
    CProbePortConfigDlg dialog(m_hal, m_model.ActivePEs, m_frame);
    dialog.exec();
}
