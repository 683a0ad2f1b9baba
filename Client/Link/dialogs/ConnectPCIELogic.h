#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTsi721Api;

// The PCIe page of the connection dialog: the Tsi721 boards that can be opened, probed once by
// opening board 0 and closing it again.
class CConnectPCIELogic
{
public:
    static constexpr const char* kNoBoardsText = "No PCIe Tsi721 boards found.";

    explicit CConnectPCIELogic(CTsi721Api& bridge) : m_bridge(bridge) {}

    void Fill();
    const std::vector<std::string>& Boards() const { return m_boards; }
    const std::string& Message() const { return m_message; }
    int Selected() const { return m_selected; }
    void Select(int row) { m_selected = row >= 0 && row < static_cast<int>(m_boards.size()) ? row : -1; }

    // Dialog kind 9 and the board index; without a selection a beep and false.
    bool Accept(int32_t& kind, uint32_t& parameter);

private:
    CTsi721Api& m_bridge;
    std::vector<std::string> m_boards;
    std::string m_message;
    int m_selected = -1;
};
