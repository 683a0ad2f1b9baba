#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CConnectionList;
class CPEList;
class CPEPrimitive;
class CRioHal;

// The link status report of one port of a PE: its port control fields and speed, its Error and Status
// CSR, the link partner's answer to a link request with the local ackIDs, the logical/transport layer
// errors and the port's transmission errors, as formatted text runs for the link status dialog. Also
// the re-synchronisation of the port's ackIDs. Every access goes from the connected host by the map's
// routing tables, at priority 2.
class CLinkStatusReport
{
public:
    // Colours are 0x00BBGGRR.
    static constexpr uint32_t kBlack = 0x000000;
    static constexpr uint32_t kRed = 0x0000FF;
    static constexpr uint32_t kOrange = 0x008CFF;
    static constexpr int32_t kIndent = 200;

    struct TextRun
    {
        std::string text;
        bool bold = false;
        int32_t indent = kIndent;
        uint32_t colour = kBlack;
        bool lineEnd = true;
        bool operator==(const TextRun&) const = default;
    };

    CLinkStatusReport(CRioHal& hal, const CPEList& pes, const CConnectionList& conns)
        : m_hal(hal), m_pes(pes), m_conns(conns)
    {
    }

    // "Link Status - Node %d, Port %d".
    static std::string Title(const CPEPrimitive& pe, int32_t port);
    std::vector<TextRun> Build(const CPEPrimitive& pe, uint8_t port);
    // The message the re-synchronisation ends with.
    std::string ResyncAckIDs(const CPEPrimitive& pe, uint8_t port);

    // The error-management block's Port n Error Detect CSR: 40h per port.
    static constexpr uint32_t PortErrorDetectOffset(uint32_t port) { return 0x1040 + 0x40 * port; }

private:
    bool Route(const CPEPrimitive& pe);
    int32_t Read(uint32_t offset, uint32_t* words, uint32_t count = 1);
    void Heading(const char* text);
    void Line(std::string text, uint32_t colour = kBlack, bool bold = false);
    void PortStatus(const CPEPrimitive& pe, uint8_t port);
    void PortFields(uint32_t mask, const uint32_t* fields);
    void Speed(const CPEPrimitive& pe, uint8_t port);
    void PortErrors(uint8_t port);
    void AckIDStatus(const CPEPrimitive& pe, uint8_t port);
    void LogicalTransportErrors();
    void TransmissionErrors(uint8_t port);

    CRioHal& m_hal;
    const CPEList& m_pes;
    const CConnectionList& m_conns;
    uint32_t m_destId = 0;
    uint8_t m_hopCount = 0;
    uint16_t m_ef = 0x100; // the LP-Serial block, until the device names its own
    std::vector<TextRun> m_runs;
};
