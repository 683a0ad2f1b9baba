#pragma once

#include "CpsLaneTarget.h"
#include "RIOPacket.h"

#include <cstdint>
#include <string>
#include <vector>

class CNetworkModel;
class CRioHal;

// The packet generator of an IDT CPS Gen2 switch: one packet composed field by field, a list of packets
// (kept in a .tpf file), and Send, which injects the packet through the switch's packet generation and
// capture (PGC) logic at the start port and captures what arrives at the end port; a response is read
// back into the editor. Every setting Send changes on the switch (reset request aside) is put back
// afterwards, also when it fails part way.
class CIDT_Gen2_PacketGenDlgLogic
{
public:
    static constexpr const char* kCaption = "Packet Generator";
    static constexpr uint32_t kCaptureWords = 75;

    struct Entry
    {
        std::string text;
        int32_t item = 0;
    };

    CIDT_Gen2_PacketGenDlgLogic(CRioHal& hal, CNetworkModel& model, const bool& connected);

    // The switch (a map PE id); its port count fills the port lists.
    void SetTarget(int32_t pe);
    int32_t Target() const { return m_pe; }
    uint32_t PortCount() const { return m_portCount; }
    CRIOPacket& Packet() { return m_packet; }

    // Settings of the dialog; -1 for a port not chosen.
    int32_t flowType = 0; // 2 x priority + CRF
    int32_t startPort = 0, endPort = 0, testPort = 0;
    int32_t scenario = 1;
    bool useRoutingTables = true;

    // The packet list.
    const std::vector<Entry>& Entries() const { return m_entries; }
    int32_t EditedItem() const { return m_edited; }
    void Add();
    // Replaces the edited entry (adds it when it is gone); nothing when no entry is edited.
    void UpdateEdited();
    // Loads the entry at index into the packet and makes it the edited one.
    bool Edit(size_t index);
    // False (a beep for the caller) at the first or last entry.
    bool Move(size_t index, bool up);
    // The index to select afterwards, -1 when the list is empty.
    int32_t Delete(size_t index);
    void Clear();
    void Append(const std::string& text);

    // Open and Save of the packet file, through the file chooser; every failure is shown. Save writes the
    // selected entries when the user asks for them only.
    bool Open();
    bool Save(const std::vector<size_t>& selected);

    // Loads the raw editor's bytes, or fills the data.
    void LoadRaw(const std::vector<uint8_t>& bytes);
    void SetData(const std::vector<uint8_t>& bytes);
    // The fill pattern's bytes (pairs of hexadecimal digits, a lone digit read as 0X), at most 256.
    static std::vector<uint8_t> FillPattern(const std::string& text);
    // The pattern as the edit shows it: "%02X " per byte.
    static std::string PatternText(const std::vector<uint8_t>& pattern);
    // Data bytes of length filled by repeating the pattern.
    static std::vector<uint8_t> Fill(const std::vector<uint8_t>& pattern, size_t length);

    // Injects the packet; every failure is shown in a message box. True when the packet went out.
    bool Send();

    // The image cut into 32-bit words, most significant byte first, the last one zero-filled.
    static std::vector<uint32_t> ImageWords(const uint8_t* image, uint32_t length);
    // The data bytes a request asks for (Size and wdptr), in whole double-words; 0 for another packet.
    static uint32_t RequestedData(const CRIOPacket& packet);

    // The start and end flow bits of a flow type: one priority level up for the response.
    static uint32_t StartFlowBit(int32_t flow) { return 1u << flow; }
    static uint32_t EndFlowBit(int32_t flow) { return flow + 2 > 9 ? 1u << flow : 1u << (flow + 2); }

private:
    bool Check() const;
    bool Inject(const CCpsLaneTarget& target, const uint8_t* image, uint32_t length);
    void TakeCapture(const std::vector<uint8_t>& captured, const uint8_t* sent, uint32_t length,
                     uint32_t requested);
    void Fail(const std::string& text, int32_t status) const;

    CRioHal& m_hal;
    CNetworkModel& m_model;
    const bool& m_connected;
    int32_t m_pe = -1;
    uint32_t m_portCount = 0;
    CRIOPacket m_packet;
    std::vector<Entry> m_entries;
    int32_t m_nextItem = 0;
    int32_t m_edited = -1;
};
