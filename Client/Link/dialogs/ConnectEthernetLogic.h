#pragma once

#include "TargetList.h"

#include <cstdint>
#include <optional>

// The Ethernet page of the connection dialog: the target list (found by the search or saved), the
// chosen row and the UDP flag it sets.
class CConnectEthernetLogic
{
public:
    CTargetList& Targets() { return m_targets; }
    const CTargetList& Targets() const { return m_targets; }

    // Loads the saved list; no row is chosen.
    void Open();
    // Writes the list back when it changed; false when it could not be written.
    bool Close();

    // Chooses row (none when it is not a row); the UDP flag follows the row's protocol.
    void Choose(int row);
    std::optional<size_t> Chosen() const { return m_chosen; }
    bool IsUdp() const { return m_udp; }
    // Removes the chosen row; beeps when none is chosen.
    bool DeleteChosen();
    // A search empties the list, and with it the choice.
    void ForgetChoice() { m_chosen.reset(); }

    // Dialog kind 1 (TCP) or 2 (UDP) and the chosen target's address; refused with a beep when no
    // row is chosen.
    bool Accept(int32_t& kind, uint32_t& parameter);

private:
    CTargetList m_targets;
    std::optional<size_t> m_chosen;
    bool m_udp = false;
};
