#include "InitScriptTools.h"

#include "CommandTable.h"
#include "ConnectI2CEEPROM.h"
#include "ContextMenuChoice.h"
#include "EepromAccess.h"
#include "EepromAddrDlg.h"
#include "EepromCommands.h"
#include "EepromPlugins.h"
#include "EepromTypeList.h"
#include "EepromTypeSelectDlg.h"
#include "I2CAccess.h"
#include "I2CEeprom.h"
#include "I2CEepromAccess.h"
#include "MapRouteResolver.h"
#include "NetInitScriptGenDlg.h"
#include "NetworkModel.h"
#include "RegisterInfoCache.h"
#include "UserPrompt.h"

#include <QTimer>

CInitScriptTools::CInitScriptTools(QWidget* frame, CRioHal& hal, CRegisterInfoCache& registerCache,
                                   CEepromPlugins& plugins, CNetworkModel& model, Host host)
    : QObject(frame), m_frame(frame), m_hal(hal), m_registerCache(registerCache), m_plugins(plugins),
      m_model(model), m_host(std::move(host)),
      m_routes(std::make_unique<CMapRouteResolver>(hal, CMapRouteResolver::Mode::kByOwnID, model.ActivePEs,
                                                   model.ActiveConnections)),
      m_eeprom(
          std::make_unique<CEepromCommands>(hal, *m_routes, static_cast<CEepromDialogs&>(*this), plugins))
{
    // Loaded as soon as the window shows, so that a load failure never appears while a menu opens.
    QTimer::singleShot(0, this, [this] { m_plugins.LoadAll(); });
}

CInitScriptTools::~CInitScriptTools()
{
    m_plugins.UnloadAll();
}

CPEPrimitive* CInitScriptTools::ContextPE() const
{
    return m_model.ActivePEs.FindByID(m_host.context().PE);
}

void CInitScriptTools::DeclareCommands(CCommandTable& table)
{
    const auto withPE = [this](std::function<bool(CPEPrimitive&)> rule)
    {
        return WhenIdle(
            [this, rule]
            {
                CPEPrimitive* pe = ContextPE();
                return pe && rule(*pe);
            });
    };
    const auto onPE = [this](std::function<void(CPEPrimitive&)> action)
    {
        return [this, action]
        {
            if (CPEPrimitive* pe = ContextPE())
                action(*pe);
        };
    };
    const auto imageRule = withPE([this](CPEPrimitive& pe) { return m_eeprom->CanCreateImage(pe); });
    const auto transferRule = withPE([this](CPEPrimitive& pe) { return m_eeprom->CanTransfer(pe); });
    table.Add(
        {.id = kCreateScript,
         .text = "Create Network &Initialization Script...",
         .statusTip = "Turn the active map into commands a host endpoint replays to bring the fabric up",
         .enabled = WhenIdle([this] { return m_model.ActivePEs.GetCount() > 0; }),
         .handler = [this] { RunGenerator(CNetInitScriptGenDlgLogic::kScript, nullptr); }});
    table.Add({.id = kSaveRegisters,
               .text = "Save Registers...",
               .statusTip = "Save the PE's uploaded register values to a file",
               .enabled = withPE([](CPEPrimitive&) { return true; }),
               .handler = onPE([this](CPEPrimitive& pe)
                               { RunGenerator(CNetInitScriptGenDlgLogic::kRegisterValues, &pe); })});
    table.Add({.id = kCreateEepromImage,
               .text = "Create Device Initialization EEPROM Image...",
               .statusTip = "Build the EEPROM image from which the device loads its registers at reset",
               .enabled = imageRule,
               .handler = onPE([this](CPEPrimitive& pe)
                               { RunGenerator(CNetInitScriptGenDlgLogic::kEepromImage, &pe); })});
    table.Add({.id = kReadEeprom,
               .text = "Read EEPROM Image...",
               .statusTip = "Read the whole EEPROM of the device into a file",
               .enabled = transferRule,
               .handler = onPE([this](CPEPrimitive& pe) { m_eeprom->ReadImage(pe); })});
    table.Add({.id = kWriteEeprom,
               .text = "Write EEPROM Image...",
               .statusTip = "Write an image file into the EEPROM of the device",
               .enabled = transferRule,
               .handler = onPE([this](CPEPrimitive& pe) { m_eeprom->WriteImage(pe); })});
    table.Add({.id = kConnectI2C,
               .text = "Connect to EEPROM via I2C Cable...",
               .statusTip = "Reach the device's EEPROM directly through an I2C pod",
               .enabled = withPE([](CPEPrimitive&) { return true; }),
               .handler = onPE([this](CPEPrimitive& pe) { m_eeprom->Connect(pe); })});
    table.Add({.id = kSetEepromType,
               .text = "Set EEPROM Device Type...",
               .statusTip = "Choose the kind of EEPROM the device loads from",
               .enabled = imageRule,
               .handler = onPE([this](CPEPrimitive& pe) { m_eeprom->SetType(pe); })});
}

void CInitScriptTools::AddMenuCommands(int32_t menu, QMenu* popup, CCommandTable& table)
{
    if (menu != ContextMenuChoice::kPEMenu || !ContextPE())
        return;
    using M = MenuEntry;
    table.AppendToMenu(popup,
                       M::SubMenu("", {M::Separator(), M::Command(kSetEepromType), M::Command(kConnectI2C),
                                       M::Command(kCreateEepromImage), M::Command(kReadEeprom),
                                       M::Command(kWriteEeprom), M::Command(kSaveRegisters)}));
}

void CInitScriptTools::Update()
{
    std::vector<const CPEPrimitive*> now;
    for (const auto& pe : m_model.ActivePEs)
        now.push_back(pe.get());
    for (const CPEPrimitive* pe : m_known)
        if (std::find(now.begin(), now.end(), pe) == now.end())
            m_eeprom->Forget(*pe);
    m_known = now;
}

void CInitScriptTools::RunGenerator(int32_t mode, CPEPrimitive* pe)
{
    CNetInitScriptGenDlgLogic logic(m_registerCache,
                                    [this](CPEPrimitive& target, const std::vector<CScriptCommand>& commands)
                                    { return m_eeprom->SaveImage(target, commands); });
    logic.SetParameters(mode, pe, &m_model.ActivePEs, &m_model.ActiveConnections);
    CNetInitScriptGenDlg dialog(logic, m_frame);
    dialog.exec();
}

std::optional<CEepromType> CInitScriptTools::SelectType(bool next)
{
    CEepromTypeSelectDlg dialog(EepromTypeList(), next, m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}

std::optional<uint8_t> CInitScriptTools::SelectAddress()
{
    CEepromAddrDlg dialog(m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Address();
}

std::unique_ptr<CEepromAccess> CInitScriptTools::ConnectI2C(const CEepromType& type, bool next)
{
    CI2CAccess& access = CI2CAccess::GetInstance();
    CConnectI2CEEPROM dialog(access, next, m_frame);
    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return nullptr;
    auto eeprom = std::make_unique<CI2CEeprom>(access);
    eeprom->SetType(type);
    if (!eeprom->Open(dialog.Chosen()->first, dialog.Chosen()->second))
    {
        ShowMessage("Unable to open I2C connection.", MB_OK | MB_ICONERROR);
        return nullptr;
    }
    return std::make_unique<CI2CEepromAccess>(std::move(eeprom));
}
