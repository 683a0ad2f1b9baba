#pragma once

#include "ViewContext.h"

#include <QObject>

#include <functional>

class CCommandTable;
class CIDT_Gen2_PacketGenDlg;
class CIDT_Gen2_PacketTraceTabDlg;
class CNetworkModel;
class CPerfCounterRegistry;
class CPreferences;
class CRioHal;
class QWidget;

// The IDT CPS Gen2 packet tools of the PE menu: "Packet Generator..." and "Packet Trace/Filter..." open
// the frame's packet generator and packet trace windows, each made on first use and re-targeted after.
class CPacketTools : public QObject
{
    Q_OBJECT
public:
    static constexpr int32_t kPacketGenerator = 33044;
    static constexpr int32_t kPacketTrace = 33046;

    CPacketTools(QWidget* frame, CNetworkModel& model, CRioHal& hal, CPreferences& preferences,
                 CPerfCounterRegistry& counters, std::function<ViewContext()> context,
                 std::function<bool()> isConnected);

    void DeclareCommands(CCommandTable& table);
    // Open (or re-target) a window for a PE; nullptr for a PE they do not serve.
    CIDT_Gen2_PacketGenDlg* OpenGenerator(int32_t pe);
    CIDT_Gen2_PacketTraceTabDlg* OpenTrace(int32_t pe);

private:
    bool Serves(int32_t pe) const;

    QWidget* m_frame;
    CNetworkModel& m_model;
    CRioHal& m_hal;
    CPreferences& m_preferences;
    CPerfCounterRegistry& m_counters;
    std::function<ViewContext()> m_context;
    std::function<bool()> m_isConnected;
    bool m_connected = false;
    CIDT_Gen2_PacketGenDlg* m_generator = nullptr;
    CIDT_Gen2_PacketTraceTabDlg* m_trace = nullptr;
};
