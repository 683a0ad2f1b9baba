#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// "IDT Port / Quad Map": how the ports of an IDT switch lie on its quads and SerDes lanes, with each
// port's width, speed and trained state read live from the device.
class CIDTPortQuadDlgLogic
{
public:
    struct Row
    {
        std::string Port;
        std::string Quad;
        std::string TypeOrLane;
        std::string Width;
        std::string Speed;
        std::string Trained;
        bool IsTrained = false;
    };
    // A port of a Gen2 quad and its lanes (first to last, inclusive).
    struct PortLanes
    {
        int Port;
        int Quad;
        int FirstLane;
        int LastLane;
    };

    explicit CIDTPortQuadDlgLogic(CRioHal& hal) : m_hal(hal) {}

    // False for a PE that is not one of the known IDT switches.
    bool SetTarget(CNetworkModel& model, CPEPrimitive& pe, const bool& connected, bool useRoutingTables);
    int Family() const { return m_family; }
    std::vector<std::string> Columns() const;

    // Reads the switch again. False when it could not be reached (the rows stay) or a read failed: the
    // rows then hold what was read before the failure and Status() says the list is incomplete.
    bool Refresh();
    const std::vector<Row>& Rows() const { return m_rows; }
    const std::string& Status() const { return m_status; }

    // The decoding of the quad configuration: Gen2 families 20 to 24 from the one word at F20200h, in port
    // order; family 1 gives each port its quad from the per-quad words.
    static std::vector<PortLanes> DecodeGen2(int family, uint32_t quadWord, int ports);
    static std::vector<int> DecodeGen1(const std::vector<uint32_t>& quadWords, int ports);

private:
    bool AddressSwitch();
    bool ReadWord(uint32_t offset, uint32_t& word) const;
    bool FillGen1();
    bool FillGen2();
    std::string WidthText(uint8_t port, bool twoLanes) const;
    bool Trained(uint8_t port, Row& row) const;

    CRioHal& m_hal;
    CNetworkModel* m_model = nullptr;
    CPEPrimitive* m_pe = nullptr;
    const bool* m_connected = nullptr;
    bool m_useRoutingTables = false;
    int m_quads = 0;
    int m_ports = 0;
    int m_family = 0;
    uint32_t m_destID = 0;
    uint32_t m_hopCount = 0;
    std::vector<Row> m_rows;
    std::string m_status;
};
