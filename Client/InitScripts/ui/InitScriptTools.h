#pragma once

#include "EepromDialogs.h"
#include "FrameCommands.h"
#include "ViewContext.h"

#include <QObject>

#include <functional>
#include <memory>

class CCommandTable;
class CEepromCommands;
class CEepromPlugins;
class CNetworkModel;
class CPEPrimitive;
class CRegisterInfoCache;
class CRioHal;
class CMapRouteResolver;
class QMenu;
class QWidget;

// The initialisation script generator and the EEPROM commands on the frame: "Create Network
// Initialization Script..." for the map, and in the PE menu "Save Registers..." and the EEPROM items.
// The EEPROM plug-ins are loaded once the window shows and unloaded when the frame goes.
class CInitScriptTools : public QObject, private CEepromDialogs
{
    Q_OBJECT
public:
    static constexpr int32_t kCreateScript = FrameCommand::kCreateInitScript;
    static constexpr int32_t kCreateEepromImage = 33110;
    static constexpr int32_t kReadEeprom = 33111;
    static constexpr int32_t kWriteEeprom = 33112;
    static constexpr int32_t kConnectI2C = 33113;
    static constexpr int32_t kSetEepromType = 33114;
    static constexpr int32_t kSaveRegisters = 33116;

    struct Host
    {
        std::function<ViewContext()> context;
    };

    CInitScriptTools(QWidget* frame, CRioHal& hal, CRegisterInfoCache& registerCache, CEepromPlugins& plugins,
                     CNetworkModel& model, Host host);
    ~CInitScriptTools() override;

    void DeclareCommands(CCommandTable& table);
    void AddMenuCommands(int32_t menu, QMenu* popup, CCommandTable& table);
    // The map changed: what was kept for PEs no longer on it goes.
    void Update();

    // The generator in a mode, run as a modal dialog (nullptr PE in mode 0).
    void RunGenerator(int32_t mode, CPEPrimitive* pe);
    CEepromCommands& Eeprom() { return *m_eeprom; }

private:
    CPEPrimitive* ContextPE() const;
    std::optional<CEepromType> SelectType(bool next) override;
    std::optional<uint8_t> SelectAddress() override;
    std::unique_ptr<CEepromAccess> ConnectI2C(const CEepromType& type, bool next) override;
    bool CanConnectI2C() const override { return true; }

    QWidget* m_frame;
    CRioHal& m_hal;
    CRegisterInfoCache& m_registerCache;
    CEepromPlugins& m_plugins;
    CNetworkModel& m_model;
    Host m_host;
    std::unique_ptr<CMapRouteResolver> m_routes;
    std::unique_ptr<CEepromCommands> m_eeprom;
    std::vector<const CPEPrimitive*> m_known;
};
