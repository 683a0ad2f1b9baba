#pragma once

#include "PortInfo.h"

#include <cstddef>
#include <vector>

// The port records 0 .. 255 of a PE. A map holds thousands of PEs with a port or two each, so only the
// records up to the highest port written are kept; the others read as defaults.
class CPortInfoArray
{
public:
    static constexpr size_t kPorts = 256;

    // index must be below 256.
    PortInfo& operator[](size_t index)
    {
        if (index >= m_ports.size())
        {
            m_ports.resize(index + 1);
        }
        return m_ports[index];
    }
    const PortInfo& operator[](size_t index) const
    {
        static const PortInfo none;
        return index < m_ports.size() ? m_ports[index] : none;
    }
    bool operator==(const CPortInfoArray& other) const
    {
        for (size_t i = 0; i < kPorts; ++i)
        {
            if (!((*this)[i] == other[i]))
            {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<PortInfo> m_ports;
};
