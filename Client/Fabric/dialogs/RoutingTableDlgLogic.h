#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CRoutingTable;

// The routing table pop-up next to a connection end: the routes of one table at a glance, red while
// the table differs from the device's.
class CRoutingTableDlgLogic
{
public:
    // A destination ID in the program's default base and ID size.
    static std::string DestIDText(uint32_t id);

    // table may be null (nothing to show); defaultPort is the switch's default output port when known.
    void SetRoutingTable(const CRoutingTable* table, const std::string& caption,
                         std::optional<uint8_t> defaultPort);

    const std::string& ButtonText() const { return m_button; }
    const std::vector<std::string>& Lines() const { return m_lines; }
    bool IsRed() const { return m_red; }
    // The width the window takes for binary IDs; 0 when it keeps its own.
    int FixedWidth() const { return m_width; }

private:
    std::string m_button = "Close";
    std::vector<std::string> m_lines{"No routes"};
    bool m_red = false;
    int m_width = 0;
};
