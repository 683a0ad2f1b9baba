#pragma once

#include "ViewContext.h"

#include <QObject>

#include <functional>

class CCommandTable;
class CCPSQuadConfigDlg;
class CNetworkModel;
class CPreferences;
class CRioHal;
class QWidget;

// The IDT CPS Gen2 lane tools of the PE menu: "Port/Lane Mapping and Control..." opens the frame's
// mapping dialog of the switch's family (one for the 1848 family, one for the 1616), made on first use
// and re-targeted after.
class CLaneTools : public QObject
{
    Q_OBJECT
public:
    static constexpr int32_t kPortLaneMapping = 33045;
    static constexpr const char* kWarning = "Modification of some parameters within the Port/Lane Mapping & "
                                            "Control dialog\ncan potentially cause "
                                            "links to become unstable or untrained.  This may affect\nyour "
                                            "ability to communicate via Tarnwick with "
                                            "the PE you have changed.";

    CLaneTools(QWidget* frame, CNetworkModel& model, CRioHal& hal, CPreferences& preferences,
               std::function<ViewContext()> context, std::function<bool()> isConnected);

    void DeclareCommands(CCommandTable& table);
    // Opens (or re-targets) the mapping dialog for a PE; nullptr for a PE it does not serve.
    CCPSQuadConfigDlg* OpenMapping(int32_t pe);

private:
    bool ContextServed() const;

    QWidget* m_frame;
    CNetworkModel& m_model;
    CRioHal& m_hal;
    CPreferences& m_preferences;
    std::function<ViewContext()> m_context;
    std::function<bool()> m_isConnected;
    bool m_connected = false;
    CCPSQuadConfigDlg* m_dialog1848 = nullptr;
    CCPSQuadConfigDlg* m_dialog1616 = nullptr;
};
