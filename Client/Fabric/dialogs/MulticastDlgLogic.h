#pragma once

#include "MulticastInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;
class CWorkingDlg;
struct SwitchAddress;

// The "Multicast Configuration Dialog" of one switch: a working copy of its multicast masks, the mask
// on screen (its destination IDs and ports) and the download of every mask to the device.
class CMulticastDlgLogic
{
public:
    struct PortLine
    {
        std::string Text;
        bool Connected = false;
    };

    // hal, model, pe and connected outlive the dialog; the working copy is taken from pe now.
    CMulticastDlgLogic(CRioHal& hal, CNetworkModel& model, CPEPrimitive& pe, const bool& connected);

    std::string Title() const;
    const std::vector<PortLine>& Ports() const { return m_ports; }
    std::vector<std::string> MaskNames() const;
    int Mask() const { return m_mask; }
    // Saves the mask on screen into the working copy, then shows mask.
    void ChooseMask(int mask);

    const std::vector<uint32_t>& IDs() const { return m_ids; }
    std::vector<std::string> IDTexts() const;
    const std::vector<bool>& SelectedPorts() const { return m_selected; }
    int Base() const { return m_base; }
    void SetBase(int base) { m_base = base; }
    bool IsModified() const { return m_modified; }

    // Whether the edit's text reads as a number ("A&dd" enabled).
    static bool CanAdd(const std::string& text);
    // False with "Invalid Destination ID." for text that is no number or no ID of the program's size.
    bool Add(const std::string& text);
    void Remove(int row);
    void ClearIDs();
    void SelectPort(int port, bool on);
    void SelectAll();
    void SelectNone();
    void SelectConnected();

    // OK: saves the mask on screen, offers the download when modified and connected, then stores the
    // working copy in the PE (marking the map modified when it changed it).
    void Ok();
    // Writes every mask to the switch; false with its message when a step fails.
    // Writes the working configuration to the switch, in progress (a window of its own when null) with
    // Cancel between transactions; false on a failure or Cancel (the reason was shown).
    bool Download(CWorkingDlg* progress = nullptr);
    const CMulticastInfo& Working() const { return m_working; }

private:
    void LoadMask();
    void SaveMask();
    void Store();
    std::vector<uint8_t> AssociationPorts() const;
    bool DownloadSteps();
    bool Stopped();
    bool DeleteOldAssociations(const SwitchAddress& to);
    bool WriteMasks(const SwitchAddress& to);
    bool WriteRoutes(const SwitchAddress& to);
    bool Fail(const std::string& text);

    CRioHal& m_hal;
    CNetworkModel& m_model;
    CPEPrimitive& m_pe;
    const bool& m_connected;
    CMulticastInfo m_working;
    std::vector<PortLine> m_ports;
    int m_mask = 0;
    int m_base = 16;
    bool m_modified = false;
    CWorkingDlg* m_progress = nullptr; // while a download runs
    std::vector<uint32_t> m_ids;
    std::vector<bool> m_selected;
};
